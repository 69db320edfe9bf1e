"""Palette, icons and the painters of the skin's controls (buttons, tabs, check boxes)."""

import math

from svgkit import baseline

# Palette: calm cream paper, leaf greens, warm browns for text, orange for urgency.
BROWN = "#543D01"        # RGB(84,61,1), text of labels
BROWN_2 = "#574203"      # RGB(87,66,3)
BROWN_SOFT = "#8A7444"   # secondary text
BROWN_FAINT = "#B3A27A"  # hints
GREEN = "#537600"        # RGB(83,118,0)
GREEN_TEXT = "#547500"   # RGB(84,117,0)
GREEN_MID = "#77A51F"
GREEN_LEAF = "#8DBE35"
GREEN_LIGHT = "#B9DA78"
GREEN_PALE = "#EEF5DA"
ORANGE = "#F15500"       # RGB(241,85,0)
ORANGE_SOFT = "#C7761D"  # RGB(199,118,29)
AMBER_PALE = "#FBE7C0"
RED_TEXT = "#A10700"     # RGB(161,7,0)
CREAM = "#FBF7EC"
CREAM_DEEP = "#F3EAD3"
PAPER = "#FFFDF8"
LINE = "#E8DCBD"
FRAME = "#CDBB8E"
SHADOW = "#3B2A05"

STATES = ("normal", "hover", "pressed", "disabled")
TAB_STATES = ("normal", "hover", "selected", "selected_hover")
CHECK_STATES = ("normal", "hover", "checked", "checked_hover", "disabled", "checked_disabled")

# top colour, bottom colour, border, text
BUTTON_STYLES = {
    "green": {
        "normal": ("#9ACB45", "#64961A", "#557F12", "#FFFFFF"),
        "hover": ("#ADD95C", "#75AA24", "#5F8C17", "#FFFFFF"),
        "pressed": ("#5E8D17", "#7DAE2A", "#4A700E", "#F1F7E2"),
        "disabled": ("#ECE7DA", "#DCD5C2", "#CEC4AB", "#A89D82"),
    },
    "orange": {
        "normal": ("#FFA862", "#F1670F", "#D45605", "#FFFFFF"),
        "hover": ("#FFB46F", "#F9761C", "#DC5F08", "#FFFFFF"),
        "pressed": ("#E15F0A", "#F5873A", "#BC4C02", "#FFF3EA"),
        "disabled": ("#ECE7DA", "#DCD5C2", "#CEC4AB", "#A89D82"),
    },
    "cream": {
        "normal": ("#FFFEF9", "#F3EAD3", "#CDB98A", BROWN),
        "hover": ("#FFFAEA", "#F9E6BC", "#D8A457", "#7A4A05"),
        "pressed": ("#EBDDBA", "#F8F0DC", "#BFA368", BROWN),
        "disabled": ("#F1EDE3", "#E6E0D1", "#D6CDB7", "#B2A88F"),
    },
    # on the darkened full-screen windows
    "glass": {
        "normal": ("#5D8220", "#3F5C12", "#97C348", "#F3F8E6"),
        "hover": ("#7FAA30", "#56791B", "#C2E67A", "#FFFFFF"),
        "pressed": ("#39530F", "#52751A", "#83AD3A", "#E3EDD0"),
        "disabled": ("#4A4A46", "#3A3A37", "#5E5E59", "#8E8E88"),
    },
    "glass_light": {
        "normal": ("#FFFDF5", "#EDE2C6", "#FFFFFF", BROWN),
        "hover": ("#FFFFFF", "#F8EBC9", "#FFFFFF", "#7A4A05"),
        "pressed": ("#E4D6B2", "#F4EAD2", "#FFFFFF", BROWN),
        "disabled": ("#55554F", "#43433F", "#6A6A64", "#96968F"),
    },
}


# Icons -------------------------------------------------------------------------------
# Each icon draws inside a square box of side s with its top-left corner at (x, y).

def icon_leaf(c, x, y, s, colour, vein="#FFFFFF", opacity=None):
    """A leaf leaning to the right, the product's mark."""
    k = s / 20
    d = (f"M{x + 3 * k},{y + 17 * k}C{x + 2 * k},{y + 8 * k} {x + 8 * k},{y + 3 * k} {x + 18 * k},{y + 2 * k}"
         f"C{x + 18 * k},{y + 12 * k} {x + 12 * k},{y + 18 * k} {x + 3 * k},{y + 17 * k}z")
    c.path(d, fill=colour, opacity=opacity)
    if vein:
        c.path(f"M{x + 3.5 * k},{y + 16.5 * k}C{x + 8 * k},{y + 12 * k} {x + 11 * k},{y + 9 * k} {x + 15 * k},{y + 5 * k}",
               stroke=vein, width=max(1, 1.3 * k), opacity=0.85)


def icon_logo(c, x, y, s):
    """Rounded green tile with a white leaf: the program's icon."""
    c.rect(x, y, s, s, s * 0.26, fill=c.linear([(0, "#A9D65A"), (1, "#5F9214")]))
    c.rect(x + 0.5, y + 0.5, s - 1, s - 1, s * 0.26, stroke="#4E7A0E", width=1, opacity=0.6)
    icon_leaf(c, x + s * 0.14, y + s * 0.12, s * 0.74, "#FFFFFF", vein=GREEN_MID)


def icon_cup(c, x, y, s, colour, steam=None):
    """A cup of tea with steam."""
    k = s / 24
    c.path(f"M{x + 4 * k},{y + 11 * k}h{14 * k}v{4 * k}a{7 * k},{7 * k} 0 0 1 {-7 * k},{7 * k}"
           f"a{7 * k},{7 * k} 0 0 1 {-7 * k},{-7 * k}z", fill=colour)
    c.path(f"M{x + 18 * k},{y + 13 * k}h{1.5 * k}a{2.8 * k},{2.8 * k} 0 0 1 0,{5.6 * k}h{-2.2 * k}",
           stroke=colour, width=1.8 * k)
    for dx in (7.5, 11, 14.5):
        c.path(f"M{x + dx * k},{y + 9 * k}c{-1.5 * k},{-1.6 * k} {1.5 * k},{-2.6 * k} 0,{-4.6 * k}",
               stroke=steam or colour, width=1.4 * k, opacity=0.8)


def icon_eye(c, x, y, s, colour):
    k = s / 24
    c.path(f"M{x + 2 * k},{y + 12 * k}C{x + 6 * k},{y + 5 * k} {x + 18 * k},{y + 5 * k} {x + 22 * k},{y + 12 * k}"
           f"C{x + 18 * k},{y + 19 * k} {x + 6 * k},{y + 19 * k} {x + 2 * k},{y + 12 * k}z", stroke=colour, width=1.8 * k)
    c.circle(x + 12 * k, y + 12 * k, 3.6 * k, fill=colour)


def icon_neck(c, x, y, s, colour):
    """Head and shoulders under a two-headed arrow: turn the neck."""
    k = s / 24
    c.circle(x + 12 * k, y + 11.5 * k, 3.8 * k, fill=colour)
    c.path(f"M{x + 4 * k},{y + 23 * k}c{0.5 * k},{-4.5 * k} {3.5 * k},{-6.5 * k} {8 * k},{-6.5 * k}"
           f"s{7.5 * k},{2 * k} {8 * k},{6.5 * k}z", fill=colour)
    c.path(f"M{x + 5 * k},{y + 7 * k}C{x + 7 * k},{y + 2.5 * k} {x + 17 * k},{y + 2.5 * k} {x + 19 * k},{y + 7 * k}",
           stroke=colour, width=1.6 * k)
    c.path(f"M{x + 3 * k},{y + 4.8 * k}L{x + 5 * k},{y + 7.6 * k}L{x + 8 * k},{y + 6.4 * k}", stroke=colour,
           width=1.6 * k)
    c.path(f"M{x + 21 * k},{y + 4.8 * k}L{x + 19 * k},{y + 7.6 * k}L{x + 16 * k},{y + 6.4 * k}", stroke=colour,
           width=1.6 * k)


def icon_hand(c, x, y, s, colour):
    k = s / 24
    c.rect(x + 6 * k, y + 11 * k, 12 * k, 11 * k, 4 * k, fill=colour)
    for i, (fx, top) in enumerate(((6.2, 4.5), (9.2, 2.5), (12.2, 2), (15.2, 3.5))):
        c.rect(x + fx * k, y + top * k, 2.6 * k, 12 * k, 1.3 * k, fill=colour)
    c.rect(x + 2.2 * k, y + 10.5 * k, 2.6 * k, 8 * k, 1.3 * k, fill=colour,)
    c.path(f"M{x + 3.5 * k},{y + 17 * k}l{3.5 * k},{2.5 * k}", stroke=colour, width=2.6 * k)


def icon_clock(c, x, y, s, colour, face=None):
    k = s / 24
    c.circle(x + 12 * k, y + 12 * k, 9.5 * k, fill=face, stroke=colour, width=1.8 * k)
    c.path(f"M{x + 12 * k},{y + 7 * k}V{y + 12 * k}L{x + 15.5 * k},{y + 14 * k}", stroke=colour, width=1.8 * k)


def icon_hourglass(c, x, y, s, colour):
    k = s / 24
    c.path(f"M{x + 6 * k},{y + 3 * k}h{12 * k}M{x + 6 * k},{y + 21 * k}h{12 * k}", stroke=colour, width=2 * k)
    c.path(f"M{x + 7.5 * k},{y + 3 * k}c0,{5 * k} {9 * k},{6 * k} {9 * k},{9 * k}s{-9 * k},{4 * k} {-9 * k},{9 * k}"
           f"M{x + 16.5 * k},{y + 3 * k}c0,{5 * k} {-9 * k},{6 * k} {-9 * k},{9 * k}s{9 * k},{4 * k} {9 * k},{9 * k}",
           stroke=colour, width=1.6 * k)
    c.path(f"M{x + 9.5 * k},{y + 19.5 * k}c{1 * k},{-2.5 * k} {4 * k},{-2.5 * k} {5 * k},0z", fill=colour)


def icon_speaker(c, x, y, s, colour):
    k = s / 24
    c.path(f"M{x + 3 * k},{y + 9 * k}h{4 * k}l{5 * k},{-5 * k}v{16 * k}l{-5 * k},{-5 * k}h{-4 * k}z", fill=colour)
    c.path(f"M{x + 15 * k},{y + 8.5 * k}a{4.5 * k},{4.5 * k} 0 0 1 0,{7 * k}", stroke=colour, width=1.8 * k)
    c.path(f"M{x + 17.5 * k},{y + 5.5 * k}a{8 * k},{8 * k} 0 0 1 0,{13 * k}", stroke=colour, width=1.8 * k)


def icon_stop(c, x, y, s, colour):
    k = s / 24
    c.rect(x + 6 * k, y + 6 * k, 12 * k, 12 * k, 2.5 * k, fill=colour)


def icon_monitor(c, x, y, s, colour, screen="#FFFFFF"):
    k = s / 24
    c.rect(x + 2 * k, y + 3 * k, 20 * k, 14 * k, 2.2 * k, fill=colour)
    c.rect(x + 4 * k, y + 5 * k, 16 * k, 10 * k, 1 * k, fill=screen)
    c.path(f"M{x + 9 * k},{y + 17 * k}l{-1.5 * k},{3.5 * k}h{9 * k}l{-1.5 * k},{-3.5 * k}z", fill=colour)


def icon_check(c, x, y, s, colour, width=None):
    k = s / 14
    c.path(f"M{x + 3 * k},{y + 7.2 * k}L{x + 6 * k},{y + 10 * k}L{x + 11.2 * k},{y + 3.8 * k}",
           stroke=colour, width=width or 2 * k)


def icon_cross(c, cx, cy, half, colour, width):
    c.path(f"M{cx - half},{cy - half}L{cx + half},{cy + half}M{cx + half},{cy - half}L{cx - half},{cy + half}",
           stroke=colour, width=width)


def icon_sun(c, cx, cy, r, colour):
    c.circle(cx, cy, r, fill=colour)
    for i in range(8):
        a = i * math.pi / 4
        c.line(cx + math.cos(a) * (r + 1.8), cy + math.sin(a) * (r + 1.8),
               cx + math.cos(a) * (r + 3.6), cy + math.sin(a) * (r + 3.6), colour, 1.3)


ICONS = {"eye": icon_eye, "neck": icon_neck, "hand": icon_hand, "speaker": icon_speaker, "stop": icon_stop,
         "clock": icon_clock, "cup": icon_cup}


# Controls ----------------------------------------------------------------------------

def button(c, caption, style, state, size=14, icon=None, radius=None, bold=False, width=None):
    """A pill button filling the canvas, its lowest two rows kept for the drop shadow.

    With width the button fills only that many columns from the left; the rest stays transparent.
    """
    top, bottom, border, ink = BUTTON_STYLES[style][state]
    w, h = width or c.width, c.height
    bw, bh = w - 2, h - 3
    r = bh / 2 if radius is None else radius
    dark = style in ("glass", "glass_light")
    if state != "pressed":
        c.rect(1, 2.5, bw, bh, r, fill=SHADOW if not dark else "#000000", opacity=0.16 if not dark else 0.45)
        c.rect(0.5, 3, bw + 1, bh, r, fill=SHADOW if not dark else "#000000", opacity=0.06 if not dark else 0.25)
    c.rect(1, 1, bw, bh, r, fill=c.linear([(0, top), (1, bottom)]))
    if state in ("normal", "hover"):
        # gloss on the upper half
        c.rect(1, 1, bw, bh, r, fill=c.linear([(0, "#FFFFFF", 0.42), (0.5, "#FFFFFF", 0.06), (0.52, "#FFFFFF", 0)]))
    elif state == "pressed":
        c.rect(1, 1, bw, bh, r, fill=c.linear([(0, "#000000", 0.16), (0.22, "#000000", 0)]))
    c.rect(1.5, 1.5, bw - 1, bh - 1, r - 0.5, stroke=border, width=1)
    shift = 1 if state == "pressed" else 0
    cy = 1 + bh / 2 + shift
    if icon:
        icon_size = min(bh - 10, 22)
        text_width = len(caption) * size
        total = icon_size + 6 + text_width
        ix = (w - total) / 2
        ICONS[icon](c, ix, cy - icon_size / 2, icon_size, ink)
        tx, anchor = ix + icon_size + 6, "start"
    else:
        tx, anchor = w / 2, "middle"
    if style in ("green", "orange", "glass") and state != "disabled":
        c.text(tx, baseline(cy, size) + 1, caption, size, "#000000", bold=bold, anchor=anchor, opacity=0.22)
    c.text(tx, baseline(cy, size), caption, size, ink, bold=bold, anchor=anchor)


def close_button(c, state, kind="header"):
    """Close cross: 'header' on light title strips, 'dark' on the darkened screens, 'flash' in orange."""
    w, h = c.width, c.height
    cx, cy = w / 2, h / 2
    if kind == "header":
        r = min(w, h) / 2 - 1
        if state == "hover":
            c.circle(cx, cy, r, fill=c.linear([(0, "#FF8A3D"), (1, "#EE5A06")]))
        elif state == "pressed":
            c.circle(cx, cy, r, fill="#C94A00")
        ink = {"normal": BROWN_SOFT, "hover": "#FFFFFF", "pressed": "#FFE9DA", "disabled": "#D3C9B0"}[state]
        icon_cross(c, cx, cy + (0.5 if state == "pressed" else 0), r * 0.38, ink, 1.8)
        return
    r = min(w, h) / 2 - 2
    if kind == "dark":
        fills = {"normal": ("#FFFFFF", 0.10), "hover": ("#F15500", 0.95), "pressed": ("#C24700", 1),
                 "disabled": ("#FFFFFF", 0.05)}
        ring = {"normal": ("#FFFFFF", 0.55), "hover": ("#FFFFFF", 0.9), "pressed": ("#FFFFFF", 0.7),
                "disabled": ("#FFFFFF", 0.2)}
    else:
        fills = {"normal": ("#F1670F", 1), "hover": ("#FF8430", 1), "pressed": ("#C94D00", 1),
                 "disabled": ("#8E8E88", 1)}
        ring = {"normal": ("#FFFFFF", 1), "hover": ("#FFFFFF", 1), "pressed": ("#FFE2CC", 1),
                "disabled": ("#D5D5D0", 1)}
        c.circle(cx, cy + 1.2, r + 1, fill="#000000", opacity=0.35)
    fill, alpha = fills[state]
    c.circle(cx, cy, r, fill=fill, opacity=alpha)
    colour, alpha = ring[state]
    c.circle(cx, cy, r - 0.8, stroke=colour, width=1.6, opacity=alpha)
    icon_cross(c, cx, cy, r * 0.36, "#FFFFFF" if state != "disabled" else "#9A9A94", 2.2 if kind == "dark" else 2.4)


def menu_button(c, state):
    """Three bars on the light title strip, beside the close cross: the program's menu."""
    w, h = c.width, c.height
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - 1
    if state == "hover":
        c.circle(cx, cy, r, fill=c.linear([(0, "#8DBE3A"), (1, "#5E9A1C")]))
    elif state == "pressed":
        c.circle(cx, cy, r, fill="#4E8414")
    ink = {"normal": BROWN_SOFT, "hover": "#FFFFFF", "pressed": "#EAF5D8", "disabled": "#D3C9B0"}[state]
    dy = 0.5 if state == "pressed" else 0
    half = r * 0.42
    for offset in (-3.5, 0, 3.5):
        c.line(cx - half, cy + offset + dy, cx + half, cy + offset + dy, ink, 1.8)


def _card(c, fill, border, border_width, glow=None):
    w, h = c.width, c.height
    if glow:
        c.rect(0, 0, w, h, 9, fill=glow, opacity=0.35)
    c.rect(1, 1, w - 2, h - 2, 8, fill=fill)
    inset = 1 + border_width / 2
    c.rect(inset, inset, w - 2 * inset, h - 2 * inset, 8 - border_width / 2, stroke=border, width=border_width)


def answer_tab(c, caption, state, size=14):
    """An answer card that works like a radio button (tab of a group)."""
    selected = state.startswith("selected")
    hover = state.endswith("hover")
    if selected:
        _card(c, c.linear([(0, "#F3F9E3"), (1, "#E4F0C6")]), "#7FAF27" if not hover else "#6A9A18", 1.5,
              glow=GREEN_LIGHT if hover else None)
    elif hover:
        _card(c, c.linear([(0, "#FFFFFF"), (1, "#F8FBEE")]), "#A9CF62", 1.2, glow=GREEN_PALE)
    else:
        _card(c, c.linear([(0, "#FFFEFA"), (1, "#FAF5E6")]), LINE, 1)
    cy = c.height / 2
    ring = "#6A9A18" if selected else ("#8DBE35" if hover else "#C4B48A")
    c.circle(20, cy, 7.5, fill="#FFFFFF", stroke=ring, width=1.5)
    if selected:
        c.circle(20, cy, 4, fill=c.linear([(0, "#9ACB45"), (1, "#5F9214")]))
    ink = GREEN if selected else BROWN
    c.text(36, baseline(cy, size), caption, size, ink, bold=selected)


def _check_box(c, x, cy, side, checked, hover, disabled):
    y = cy - side / 2
    if disabled:
        border, fill = "#D4CBB5", "#F1EDE2"
    elif checked:
        border, fill = "#5F9214", c.linear([(0, "#9BCC47"), (1, "#6A9C1A")])
    else:
        border, fill = ("#8DBE35" if hover else "#BFAE83"), "#FFFFFF"
    if hover and not disabled:
        c.rect(x - 2, y - 2, side + 4, side + 4, 5, fill=GREEN_LIGHT, opacity=0.45)
    c.rect(x, y, side, side, 3, fill=fill)
    c.rect(x + 0.6, y + 0.6, side - 1.2, side - 1.2, 2.5, stroke=border, width=1.2)
    if checked:
        icon_check(c, x, y, side, "#FFFFFF" if not disabled else "#B6AC93", width=side / 7)


def answer_check(c, caption, state, size=14):
    """An answer card with a check box (several may be ticked)."""
    checked = state.startswith("checked")
    hover = state.endswith("hover")
    disabled = state.endswith("disabled")
    if disabled:
        _card(c, "#F4F1E8", "#E2DCCB", 1)
    elif checked:
        _card(c, c.linear([(0, "#F3F9E3"), (1, "#E4F0C6")]), "#7FAF27" if not hover else "#6A9A18", 1.5,
              glow=GREEN_LIGHT if hover else None)
    elif hover:
        _card(c, c.linear([(0, "#FFFFFF"), (1, "#F8FBEE")]), "#A9CF62", 1.2, glow=GREEN_PALE)
    else:
        _card(c, c.linear([(0, "#FFFEFA"), (1, "#FAF5E6")]), LINE, 1)
    cy = c.height / 2
    _check_box(c, 13, cy, 15, checked, hover, disabled)
    ink = "#B0A68E" if disabled else (GREEN if checked else BROWN)
    c.text(36, baseline(cy, size), caption, size, ink, bold=checked and not disabled)


def small_check(c, caption, state, size=12, ink=BROWN):
    """A plain check box with its caption, no card."""
    checked = state.startswith("checked")
    hover = state.endswith("hover")
    disabled = state.endswith("disabled")
    cy = c.height / 2
    _check_box(c, 2, cy, 14, checked, hover, disabled)
    colour = "#B0A68E" if disabled else ("#7A4A05" if hover else ink)
    c.text(22, baseline(cy, size), caption, size, colour)
