#!/usr/bin/env python3
"""Writes the skin's pictures (SVG) and its configuration text into skin/art/, and the
desktop's application and tray icons (hicolor theme, SVG per size) into desktop/icons/.

    python3 make_skin.py                 write skin/art/ and desktop/icons/
    python3 make_skin.py --check         fail when either differs from what would be written
    python3 make_skin.py --preview DIR   also write review documents (one per window, one sheet
                                         of every state) into DIR; render them with ybc_skin_render

The build needs only these files: ybc_skin_render turns every SVG into a PNG, the resource
compiler packs the skin's with skin.ini, and desktop/ renders the icons the same way. Edit the drawing or the layout here, run this script, and
commit the script together with its output.
"""

import argparse
import pathlib
import sys
from xml.sax.saxutils import escape

sys.dont_write_bytecode = True  # keep the source folder clean

import widgets as w  # noqa: E402
from svgkit import Canvas, baseline  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
ART = ROOT / "skin" / "art"
ICONS = ROOT / "desktop" / "icons" / "hicolor"
APP_ID = "example.chengshi.YBOffice"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# Sizes shared by several windows.
MAIN_WIDTH = 400
MAIN_MARGIN = 4          # soft shadow around the main window's frame
PAGE_WIDTH = MAIN_WIDTH - 2 * (MAIN_MARGIN + 1)  # pages fill the frame between its borders
PAGE_TOP = 44            # header height of the main window (its shadow included)
STATUS_HEIGHT = 36       # status bar: 32 visible rows and 4 rows of shadow
LABEL = 12               # the labels' font: "宋体" at 9 points is 12 pixels


class Window:
    """A window class: its size (for the review documents) and what it places."""

    def __init__(self, cls, width, height, dark=False):
        self.cls = cls
        self.width = width
        self.height = height
        self.dark = dark
        self.items = []  # ("picture", name, left, top) or ("label", left, top, width, height, text, colour, size)


def layer(skin, name, x=0, y=0, stretch=1):
    """A picture placed inside a composed review element; stretch repeats a tile horizontally."""
    scale = f" scale({stretch},1)" if stretch != 1 else ""
    return f'<g transform="translate({x},{y}){scale}">{skin.pictures[name].content()}</g>'


def review_text(x, y, text, size, colour, bold=True, anchor="start", font="WenQuanYi Micro Hei"):
    weight = ' font-weight="bold"' if bold else ""
    return (f'<text x="{x}" y="{y}" font-family="{font}" font-size="{size}" fill="{colour}"{weight} '
            f'text-anchor="{anchor}">{escape(text)}</text>')


class Skin:
    def __init__(self):
        self.pictures = {}   # name -> Canvas
        self.folded = {}     # lower-case name -> name
        self.sections = []   # (section, [(key, value)], comment)
        self.windows = []
        self.sheets = []     # (title, [picture names]) for the state sheet

    # Pictures --------------------------------------------------------------------------
    def picture(self, name, width, height, draw):
        """Draws a picture once; a second request for the same name must draw the same."""
        c = Canvas(name, width, height)
        draw(c)
        known = self.pictures.get(name)
        if known is not None:
            if known.document() != c.document():
                raise ValueError(f"picture {name} drawn twice with different content")
            return f"{name}.png"
        if name.lower() in self.folded:
            raise ValueError(f"picture names {name} and {self.folded[name.lower()]} differ only in case")
        self.folded[name.lower()] = name
        self.pictures[name] = c
        return f"{name}.png"

    def states(self, prefix, suffixes, width, height, draw):
        """One picture per state; draw(canvas, state). Returns the image values in key order."""
        values = []
        for state, suffix in suffixes:
            values.append(self.picture(prefix + suffix, width, height, lambda c, s=state: draw(c, s)))
        if all(title != prefix for title, _ in self.sheets):
            self.sheets.append((prefix, [v[:-4] for v in values]))
        return values

    # Configuration ---------------------------------------------------------------------
    def section(self, name, keys, comment=None):
        if any(s[0].lower() == name.lower() for s in self.sections):
            raise ValueError(f"section {name} written twice")
        self.sections.append((name, keys, comment))

    @staticmethod
    def image_keys(values):
        return [("Image" if i == 0 else f"Image{i + 1}", v) for i, v in enumerate(values)]

    def element(self, win, element, values, left, top, extra=(), comment=None):
        """A picture element: its images, position and further keys."""
        keys = [("Left", left), ("Top", top)] + self.image_keys(values) + list(extra)
        self.section(f"{win.cls}.{element}", keys, comment)
        win.items.append(("picture", values[0][:-4], left, top))

    def geometry(self, win, element, left, top, width, height, sample=None, colour=w.BROWN, size=LABEL,
                 comment=None):
        """An element placed by geometry alone (labels, the page area)."""
        self.section(f"{win.cls}.{element}", [("Left", left), ("Top", top), ("Width", width), ("Height", height)],
                     comment)
        win.items.append(("label", left, top, width, height, sample or "", colour, size))

    def ini(self):
        lines = ["; 伏案宝 skin configuration, written by skin/src/make_skin.py: edit the script, not this file.",
                 "; Sections are <window class>.<element>; negative Left/Top count from the parent's right/bottom.",
                 ""]
        for name, keys, comment in self.sections:
            if comment:
                lines.append(f"; {comment}")
            lines.append(f"[{name}]")
            lines.extend(f"{k}={v}" for k, v in keys)
            lines.append("")
        return "\ufeff" + "\n".join(lines)


BUTTON = (("normal", ""), ("hover", "Hover"), ("pressed", "Pressed"), ("disabled", "Disabled"))
TAB = (("normal", ""), ("hover", "Hover"), ("selected", "Selected"), ("selected_hover", "SelectedHover"))
CHECK = (("normal", ""), ("hover", "Hover"), ("checked", "Checked"), ("checked_hover", "CheckedHover"),
         ("disabled", "Disabled"), ("checked_disabled", "CheckedDisabled"))


def add_button(skin, win, element, prefix, caption, style, width, height, left, top, icon=None, size=14, margin=0):
    """A button of width visible columns and margin transparent columns right of it."""
    values = skin.states(prefix, BUTTON, width + margin, height,
                         lambda c, s: w.button(c, caption, style, s, size=size, icon=icon, width=width))
    skin.element(win, element, values, left, top)


def add_close(skin, win, element, prefix, kind, side, left, top):
    values = skin.states(prefix, BUTTON, side, side, lambda c, s: w.close_button(c, s, kind))
    skin.element(win, element, values, left, top)


# Shared drawing ----------------------------------------------------------------------

def framed_panel(c, header_height, title=None):
    """Small skinned window: soft shadow, rounded cream panel, pale green title strip."""
    m = MAIN_MARGIN
    pw, ph = c.width - 2 * m, c.height - 2 * m
    c.shadow(m, m, pw, ph, 10, m, dy=1)
    c.rect(m, m, pw, ph, 10, fill=w.CREAM)
    c.rect(m + 1, m + 1, pw - 2, header_height - m - 1, 9, fill=c.linear([(0, "#F5FAE8"), (1, "#E3EEC5")]),
           bottom=False)
    c.line(m + 1, header_height - 0.5, c.width - m - 1, header_height - 0.5, "#D3E0AC", 1, cap="butt")
    decorate_leaves(c, c.width - 120, m + 1, header_height - m - 1)
    c.rect(m + 0.5, m + 0.5, pw - 1, ph - 1, 9.5, stroke=w.FRAME, width=1)
    if title:
        w.icon_logo(c, 14, (m + header_height) / 2 - 9, 18)
        c.text(38, baseline((m + header_height) / 2, 14), title, 14, w.BROWN, bold=True)


def decorate_leaves(c, x, y, height):
    """Faint leaves along a title strip."""
    for dx, dy, s, a in ((0, 0.1, 0.7, 0.10), (26, 0.35, 0.55, 0.08), (46, -0.05, 0.8, 0.07)):
        side = height * s
        w.icon_leaf(c, x + dx, y + height * dy + (height - side) / 2, side, w.GREEN_MID, vein=None, opacity=a)


def page_base(c, title, icon="leaf"):
    """Opaque page backdrop: the page capture replaces the host's pixels, so no alpha here."""
    c.rect(0, 0, c.width, c.height, 0, fill=w.CREAM)
    c.rect(0, 0, c.width, 60, 0, fill=c.linear([(0, "#FFFDF5"), (1, w.CREAM)]))
    # faint leaves in the lower right corner
    for dx, dy, s, a in ((-70, -58, 46, 0.07), (-38, -40, 30, 0.06), (-96, -30, 24, 0.05)):
        x, y = c.width + dx, c.height + dy
        w.icon_leaf(c, x, y, s, w.GREEN_LEAF, vein=None, opacity=a)
    if title:
        badge(c, 24, 16, icon)
        c.text(50, baseline(27, 15), title, 15, w.BROWN, bold=True)


def badge(c, x, y, icon):
    """Small round green badge with a white symbol, used before headings."""
    c.circle(x + 11, y + 11, 11, fill=c.linear([(0, "#A9D65A"), (1, "#67991A")]))
    if icon == "leaf":
        w.icon_leaf(c, x + 4, y + 4, 14, "#FFFFFF", vein=w.GREEN_MID)
    elif icon == "chart":
        for i, hgt in enumerate((5, 9, 7)):
            c.rect(x + 6 + i * 4, y + 16 - hgt, 2.6, hgt, 0.8, fill="#FFFFFF")
    elif icon == "heart":
        c.path(f"M{x + 11},{y + 16.5}c-4,-3 -6.5,-5 -6.5,-8a3,3 0 0 1 6.5,-1.2a3,3 0 0 1 6.5,1.2c0,3 -2.5,5 -6.5,8z",
               fill="#FFFFFF")
    elif icon == "sliders":
        for i, pos in enumerate((8, 13, 10)):
            yy = y + 7 + i * 4
            c.line(x + 5.5, yy, x + 16.5, yy, "#FFFFFF", 1.2)
            c.circle(x + pos, yy, 1.8, fill="#FFFFFF")
    elif icon == "check":
        w.icon_check(c, x + 4, y + 4, 14, "#FFFFFF")


def card(c, x, y, width, height, fill=w.PAPER):
    c.rect(x, y + 1, width, height, 8, fill=w.SHADOW, opacity=0.05)
    c.rect(x, y, width, height, 8, fill=fill)
    c.rect(x + 0.5, y + 0.5, width - 1, height - 1, 7.5, stroke=w.LINE, width=1)


def steps(c, current, right=366, cy=27):
    """Progress of the health test: four numbered dots, current one green."""
    xs = [right - 72 + i * 24 for i in range(4)]
    c.line(xs[0], cy, xs[-1], cy, w.LINE, 2)
    for i, x in enumerate(xs, start=1):
        if i < current:
            c.circle(x, cy, 8, fill="#DCEDB5", stroke="#9CC75A", width=1)
            w.icon_check(c, x - 5, cy - 5, 10, w.GREEN, width=1.6)
        elif i == current:
            c.circle(x, cy, 9, fill=c.linear([(0, "#A6D253"), (1, "#679A18")]))
            c.text(x, baseline(cy, 12) - 0.5, str(i), 12, "#FFFFFF", bold=True, anchor="middle")
        else:
            c.circle(x, cy, 8, fill="#FFFFFF", stroke="#D3C59F", width=1.2)
            c.text(x, baseline(cy, 11) - 0.5, str(i), 11, w.BROWN_FAINT, anchor="middle")


# Windows -----------------------------------------------------------------------------

def main_form(skin):
    """Tray main window: frame with title strip, page area, status bar drawn at the bottom."""
    win = Window("TYBCOfficeMainForm", MAIN_WIDTH, PAGE_TOP + 230 + STATUS_HEIGHT)
    m = MAIN_MARGIN
    height = 700  # taller than any page, the report with its chart included; the window keeps its top rows

    def background(c):
        inner = MAIN_WIDTH - 2 * m
        c.shadow(m, m, inner, height - m, 10, m, dy=1, bottom=False)
        c.rect(m, m, inner, height - m, 10, fill=w.CREAM, bottom=False)
        c.rect(m + 1, m + 1, inner - 2, PAGE_TOP - m - 1, 9, fill=c.linear([(0, "#F6FAEA"), (1, "#E2EDC2")]),
               bottom=False)
        c.rect(m + 1, PAGE_TOP - 1, inner - 2, 1, 0, fill="#CFDCA6")
        decorate_leaves(c, 250, m + 1, PAGE_TOP - m - 2)
        r, left, right = 9.5, m + 0.5, MAIN_WIDTH - m - 0.5
        c.path(f"M{left},{height}V{m + 0.5 + r}a{r},{r} 0 0 1 {r},{-r}H{right - r}a{r},{r} 0 0 1 {r},{r}V{height}",
               stroke=w.FRAME, width=1, cap="butt")
        w.icon_logo(c, 14, 14, 20)

    def status_bar(c):
        inner, bar = MAIN_WIDTH - 2 * m, STATUS_HEIGHT - m
        c.shadow(m, 0, inner, bar, 10, m, dy=1, top=False)
        c.rect(m, 0, inner, bar, 10, fill=c.linear([(0, "#FAF5E7"), (1, w.CREAM_DEEP)]), top=False)
        c.rect(m + 1, 0, inner - 2, 1, 0, fill=w.LINE)
        r, left, right, low = 9.5, m + 0.5, MAIN_WIDTH - m - 0.5, bar - 0.5
        c.path(f"M{left},0V{low - r}a{r},{r} 0 0 0 {r},{r}H{right - r}a{r},{r} 0 0 0 {r},{-r}V0",
               stroke=w.FRAME, width=1, cap="butt")
        w.icon_leaf(c, 16, 9, 13, w.GREEN_LEAF, vein="#FFFFFF")
        c.text(34, baseline(16, 12), "劳逸结合，健康每一天", 12, w.BROWN_SOFT)

    skin.element(win, "Background", [skin.picture("MainBackground", MAIN_WIDTH, height, background)], 0, 0)
    skin.element(win, "StatusBar", [skin.picture("MainStatusBar", MAIN_WIDTH, STATUS_HEIGHT, status_bar)],
                 0, -STATUS_HEIGHT, comment="drawn at the window's bottom edge; its rows replace the backdrop's")
    add_close(skin, win, "CloseButton", "CloseButton", "header", 24, -36, 12)
    menu = skin.states("MenuButton", BUTTON, 24, 24, w.menu_button)
    skin.element(win, "MenuButton", menu, -64, 12,
                 comment="the program's menu, shown where the desktop has no notification area")
    skin.geometry(win, "Caption", 40, 15, 300, 18, "伏案宝 - 健康测试", "#3C2B00", 15)
    skin.geometry(win, "Link", -86, -26, 66, 14, "澄石工作室", "#B6A161")
    skin.geometry(win, "Mirror", m + 1, PAGE_TOP, PAGE_WIDTH, 230, comment="page area: every page is this wide")
    skin.windows.append(win)


def remind_form(skin):
    """Confirmation before a rest started by hand: "以后不再询问" above the two answers."""
    win = Window("TYBCOfficeRemindForm", 320, 212)

    def background(c):
        framed_panel(c, 38, "马上休息")
        c.circle(46, 80, 24, fill=c.radial([(0, "#F4FAE3"), (1, "#DDEDB8")], 46, 74, 26))
        w.icon_cup(c, 32, 65, 28, w.GREEN_MID, steam="#9CC75A")
        c.text(84, baseline(66, 15), "现在就开始休息吗？", 15, w.BROWN, bold=True)
        c.text(84, baseline(90, 12), "休息时屏幕会暂时变暗，", 12, w.BROWN_SOFT)
        c.text(84, baseline(108, 12), "满一分钟后可以提前结束。", 12, w.BROWN_SOFT)
        c.rect(16, 124.5, 288, 1, 0, fill=w.LINE)

    skin.element(win, "Background", [skin.picture("RemindBackground", 320, 212, background)], 0, 0)
    add_close(skin, win, "CloseButton", "CloseButton", "header", 24, -34, 9)
    values = skin.states("RemindNever", CHECK, 112, 20, lambda c, s: w.small_check(c, "以后不再询问", s))
    skin.element(win, "NeverRemind", values, 20, 134)
    add_button(skin, win, "Cancel", "RemindCancel", "取消", "cream", 90, 34, -232, 164)
    add_button(skin, win, "Execute", "RemindExecute", "开始休息", "orange", 110, 34, -130, 164)
    skin.windows.append(win)


COUNTDOWN = dict(width=280, height=56, badge=28, track_left=66, track_right=278, track_top=34, track_height=12,
                 tile=4)


def rest_remind_form(skin):
    """The popup that announces a due rest, with its countdown bar."""
    win = Window("TYBCOfficeRestRemindForm", 320, 192)
    k = COUNTDOWN
    r = k["track_height"] / 2
    pos_left, pos_right = k["track_left"] + r, k["track_right"] - r
    top, bottom = k["track_top"], k["track_top"] + k["track_height"]

    def background(c):
        framed_panel(c, 38, "休息提醒")
        w.icon_clock(c, 194, 159, 14, w.ORANGE_SOFT)

    def base(c):
        c.circle(k["badge"], k["badge"], 26, fill="#F2EBD8")
        c.text(k["track_left"], baseline(17, 14), "秒后开始休息，请保存手头的工作", 13, w.BROWN_2)
        c.rect(k["track_left"], top, k["track_right"] - k["track_left"], k["track_height"], r, fill="#EFE5CB")
        c.rect(k["track_left"] + 0.5, top + 0.5, k["track_right"] - k["track_left"] - 1, k["track_height"] - 1,
               r - 0.5, stroke="#DCCDA6", width=1)
        c.rect(k["track_left"] + 2, top + 1, k["track_right"] - k["track_left"] - 4, 2, 1, fill="#000000",
               opacity=0.05)

    def fill_colours(name):
        return {"green": [(0, "#B5DC69"), (0.5, "#8DBE35"), (1, "#6E9E1C")],
                "orange": [(0, "#FFB46E"), (0.5, "#F7892E"), (1, "#E5650C")]}[name]

    def tile(name):
        def draw(c):
            c.rect(0, 0, c.width, c.height, 0, fill=c.linear(fill_colours(name)))
            c.rect(0, 1, c.width, 2, 0, fill="#FFFFFF", opacity=0.35)
        return draw

    def left_cap(name):
        def draw(c):
            c.path(f"M{pos_left},{top}a{r},{r} 0 0 0 0,{2 * r}z",
                   fill=c.linear(fill_colours(name), 0, top, 0, bottom, user_space=True))
            c.path(f"M{pos_left},{top + 1}a{r - 1},{r - 1} 0 0 0 {-r + 2},{1.4}v1.5h{r - 2}z", fill="#FFFFFF",
                   opacity=0.3)
        return draw

    def right_cap(c):
        c.path(f"M0,{top}a{r},{r} 0 0 1 0,{2 * r}z",
               fill=c.linear(fill_colours("green"), 0, top, 0, bottom, user_space=True))

    def badge_picture(name):
        ring, face = {"green": ("#8DBE35", "#EEF7D9"), "orange": ("#F28B2F", "#FDEBCB")}[name]

        def draw(c):
            c.circle(28, 28.8, 26.5, fill="#000000", opacity=0.08)
            c.circle(28, 28, 26, fill=c.radial([(0, "#FFFFFF"), (1, face)], 28, 22, 30))
            c.circle(28, 28, 24.8, stroke=ring, width=2.4)
        return draw

    skin.element(win, "Background", [skin.picture("RestRemindBackground", 320, 192, background)], 0, 0)
    add_close(skin, win, "CloseButton", "CloseButton", "header", 24, -34, 9)
    images = [skin.picture("CountdownBase", k["width"], k["height"], base),
              skin.picture("CountdownFill", k["tile"], k["track_height"], tile("green")),
              skin.picture("CountdownFillLate", k["tile"], k["track_height"], tile("orange")),
              skin.picture("CountdownCap", int(pos_left), k["height"], left_cap("green")),
              skin.picture("CountdownCapLate", int(pos_left), k["height"], left_cap("orange")),
              skin.picture("CountdownCapEnd", int(k["width"] - pos_right), k["height"], right_cap),
              skin.picture("CountdownBadge", 56, 56, badge_picture("green")),
              skin.picture("CountdownBadgeLate", 56, 56, badge_picture("orange"))]
    skin.sheets.append(("Countdown", [v[:-4] for v in images]))
    skin.element(win, "ProgressBar", images, 20, 76,
                 extra=[("PosLeft", int(pos_left)), ("PosTop", top), ("PosRight", int(pos_right)),
                        ("PosBottom", bottom), ("TextX", 0), ("TextY", 0), ("TextX2", k["badge"]),
                        ("TextY2", k["badge"])],
                 comment="Image4/5 left caps and Image2/3 tiles of the first/second half, Image6 right cap when "
                         "full, Image7/8 the badge under the number")
    # for review: the bar at 10 seconds (first half), as the countdown draws it
    tiles = (int(pos_right) - int(pos_left)) * 100 // 150 // k["tile"]
    win.items[-1] = ("composed", 20, 76, layer(skin, "CountdownBase") + layer(skin, "CountdownCap")
                     + layer(skin, "CountdownFill", int(pos_left), top, tiles) + layer(skin, "CountdownBadge")
                     + review_text(k["badge"], k["badge"] + 13, "10", 37, "#547500", anchor="middle"))
    add_button(skin, win, "Rest", "RestRemindRest", "马上休息", "orange", 120, 36, 24, 146)
    skin.geometry(win, "Wait", 212, 157, 80, 14, "十分钟后提醒", w.ORANGE)
    skin.geometry(win, "Hint", 12, 50, 296, 14, "您已经连续工作 1 小时 5 分钟了，请注意休息。", w.BROWN_2)
    skin.windows.append(win)


def rest_form(skin):
    """Full-screen rest over a darkened picture of the desktop: light on dark.

    The window places "Countdown", "RestStop" (but its Top), "RestTime", "StopPlay" and
    "StopFlash" itself; their Left and Top here are only defaults.
    """
    win = Window("TYBCOfficeRestForm", 1366, 768, dark=True)

    # Centred on the picture's middle, as the window centres the picture and the count under it:
    # the title with its leaf (5 characters of 34 pixels, a gap, the leaf), the line, the marks.
    def countdown(c):
        middle = 150
        title_left = middle - (5 * 34 + 8 + 28) // 2
        c.text(title_left, 40, "休息一下吧", 34, "#EEF5E0", bold=True)
        w.icon_leaf(c, title_left + 5 * 34 + 8, 10, 28, w.GREEN_LEAF, vein="#DDEBC2")
        c.text(middle, 72, "闭上眼睛，深呼吸，舒展一下身体", 15, "#AEBFA2", anchor="middle")
        c.rect(middle - 35, 87, 52, 3, 1.5, fill=w.GREEN_LEAF)
        c.rect(middle + 21, 87, 14, 3, 1.5, fill=w.GREEN_LEAF, opacity=0.5)

    def rest_stop(c):
        w.icon_hourglass(c, 0, 0, 24, "#A2A3A2")

    def rest_time(c):
        c.rect(0, 0, 200, 30, 15, fill="#FFFFFF", opacity=0.10)
        c.rect(0.5, 0.5, 199, 29, 14.5, stroke="#FFFFFF", width=1, opacity=0.28)
        w.icon_clock(c, 9, 6, 18, "#CFE3A8")
        c.text(32, baseline(15, 12), "本次休息已进行", 12, "#D9E2CF")

    skin.element(win, "Countdown", [skin.picture("RestCountdown", 300, 100, countdown)], 0, 0,
                 comment="above the big count, centred by the window")
    # The window lines up the one-minute count against the picture's whole width, so the picture
    # reaches the right edge and its last 24 columns stay clear.
    add_button(skin, win, "StopRest", "RestStopRest", "结束休息", "glass_light", 116, 38, -140, 24, margin=24)
    skin.element(win, "RestStop", [skin.picture("RestStopIcon", 24, 24, rest_stop)], 0, 31,
                 comment="before the one-minute count left of \"StopRest\"; the window sets its Left")
    skin.element(win, "RestTime", [skin.picture("RestTimePanel", 200, 30, rest_time)], 0, 0,
                 comment="behind the elapsed time in the exercise view, placed by the window")
    # The window lays the exercise buttons it shows out in a row centred under the count, 16
    # pixels apart; their Top counts from the bottom edge.
    add_button(skin, win, "ExEye", "RestExEye", "眼保健操", "glass", 152, 48, 0, -96, icon="eye", size=15)
    add_button(skin, win, "ExNeck", "RestExNeck", "颈部操", "glass", 152, 48, 0, -96, icon="neck", size=15)
    add_button(skin, win, "ExHand", "RestExHand", "手部操", "glass", 152, 48, 0, -96, icon="hand", size=15)
    add_button(skin, win, "StopPlay", "RestStopPlay", "停止播放", "glass", 160, 48, 0, 0, icon="stop", size=15)
    add_close(skin, win, "StopFlash", "RestStopFlash", "flash", 36, 0, 0)

    # For review: the countdown view and the exercise view at 1366 x 768, placed as the window does.
    ww, wh = win.width, win.height
    row_left = (ww - 3 * 152 - 2 * 16) // 2
    exercises = [("picture", name, row_left + i * (152 + 16), -96)
                 for i, name in enumerate(("RestExEye", "RestExNeck", "RestExHand"))]
    count_left, count_top = (ww - 300) // 2, wh // 2 - 100 - 8
    label_width = 104
    stop_width = 140
    stop_left = ww - stop_width - label_width - 24 - 16
    win.items = [("picture", "RestCountdown", count_left, count_top),
                 ("composed", count_left, wh // 2, review_text(150, 64, "04:59", 64, "#436E80", False,
                                                                anchor="middle", font="DSEG7 Classic")),
                 ("picture", "RestStopRestDisabled", -140, 24), ("picture", "RestStopIcon", stop_left, 31),
                 ("composed", ww - stop_width - label_width - 8, 29, review_text(0, 24, "00:45", 24, "#5D5E5E", False,
                                                                           font="DSEG7 Classic"))] + exercises
    exercise = Window("TYBCOfficeRestForm.exercise", ww, wh, dark=True)
    mirror_w = ww * 3 // 4
    rest_time_top = wh - 96 - 16 - 30
    mirror_h = wh - (wh - rest_time_top) * 2 - 32
    mirror_left, mirror_top = (ww - mirror_w) // 2, (wh - mirror_h) // 2
    exercise.items = [("composed", mirror_left, mirror_top, f'<rect width="{mirror_w}" height="{mirror_h}" fill="#FFFFFF"/>'),
                      ("picture", "RestStopFlash", mirror_left + mirror_w - 18, mirror_top - 18),
                      ("picture", "RestTimePanel", (ww - 200) // 2, rest_time_top),
                      ("composed", (ww - 200) // 2 + 200 - 16, rest_time_top + 20,
                       review_text(0, 0, "03:12", 12, "#FFFFFF", anchor="end")),
                      ("picture", "RestStopRest", -140, 24)] + exercises
    skin.windows.append(win)
    skin.windows.append(exercise)


def calibrate_form(skin):
    """Monitor calibration guide; the window centres "Next" and "Done" below its instruction."""
    win = Window("TYBCOfficeMonitorCalibrateForm", 1366, 768, dark=True)
    add_close(skin, win, "CloseButton", "CalibrateClose", "dark", 40, -56, 16)
    add_button(skin, win, "Next", "CalibrateNext", "下一步", "green", 120, 40, 0, 0, size=15)
    add_button(skin, win, "Done", "CalibrateDone", "完成", "green", 120, 40, 0, 0, size=15)
    ww, wh = win.width, win.height
    box_w, box_h, box_top = ww // 2, wh // 2, wh // 5
    info_top = box_top + box_h + 30
    win.items = [
        ("composed", 16, 16, review_text(0, 24, "显示器调整", 27, "#FFFFFF", False)
         + review_text(149, 24, "(以平视显示器为准)", 13, "#FFFFFF", False)),
        ("composed", ww // 4, box_top, f'<rect width="{box_w}" height="{box_h}" fill="#FFFFFF"/>'
         f'<rect x="2" y="2" width="{box_w // 2 - 2}" height="{box_h - 4}" fill="#000000"/>'
         f'<rect x="{box_w // 2}" y="2" width="{box_w // 2 - 2}" height="{box_h - 4}" fill="#070707"/>'),
        ("composed", ww // 2 - 360, info_top, review_text(0, 24, "1/3) 调低显示器亮度，直到 1 和 2 看起来颜色相同。", 27,
                                                         "#FFFFFF", False)),
        ("picture", "CalibrateNext", ww // 2 - 60, info_top + 27 + 50),
        ("picture", "CalibrateClose", -56, 16)]
    skin.windows.append(win)


def page(skin, cls, height):
    win = Window(cls, PAGE_WIDTH, height)
    skin.windows.append(win)
    return win


def page_main(skin):
    win = page(skin, "TYBCOfficeMirrorMainForm", 220)

    def background(c):
        page_base(c, None)
        w.icon_clock(c, 182, 33, 16, w.BROWN_SOFT)
        c.text(203, baseline(41, 14), "下一次休息时刻", 14, w.BROWN_SOFT)
        c.text(184, baseline(186, 12), "到时间伏案宝会提醒您起来活动", 12, w.BROWN_FAINT)

    def inverted(c, state):
        cx = cy = 66
        ring, inner, cup, glow = {
            "normal": ("#9CCB48", ("#FFFFFF", "#E4F1C4"), w.GREEN_MID, None),
            "hover": ("#F28B2F", ("#FFFFFF", "#FDE6C6"), "#F1670F", "#FBD7AE"),
            "pressed": ("#D9600A", ("#FCE2C4", "#F6C48E"), "#D9560A", None),
            "disabled": ("#D3CAB3", ("#FFFFFF", "#EEE9DC"), "#C6BCA2", None),
        }[state]
        if glow:
            c.circle(cx, cy, 65, fill=c.radial([(0.8, glow, 0.9), (1, glow, 0)], cx, cy, 66))
        c.circle(cx, cy + 1.5, 58, fill=w.SHADOW, opacity=0.10)
        c.circle(cx, cy, 58, fill=c.radial([(0, inner[0]), (1, inner[1])], cx, cy - 14, 64))
        c.circle(cx, cy, 56.5, stroke=ring, width=3)
        c.circle(cx, cy, 50, stroke=ring, width=1, opacity=0.35)
        w.icon_cup(c, cx - 30, cy - 30 + (1 if state == "pressed" else 0), 60, cup)

    skin.element(win, "Background", [skin.picture("MainPageBackground", PAGE_WIDTH, 220, background)], 0, 0)
    add_button(skin, win, "RestNow", "RestNow", "马上休息", "orange", 132, 38, 182, 128, icon="cup", size=15)
    values = skin.states("RestNowInverted", BUTTON, 132, 132, inverted)
    skin.element(win, "RestNowInverted", values, 26, 40, comment="follows the states of \"RestNow\"")
    skin.geometry(win, "Time", 182, 54, 190, 58, "14:35", w.GREEN, 48)
    skin.geometry(win, "AdjustPlan", 326, 141, 52, 14, "调整方案", "#B6A161",
                  comment="opens the plan page on the plan in force")


def page_init(skin):
    win = page(skin, "TYBCOfficeMirrorInitForm", 256)

    def background(c):
        page_base(c, None)
        w.icon_logo(c, 24, 22, 30)
        c.text(64, baseline(37, 20), "欢迎使用伏案宝", 20, w.GREEN, bold=True)
        lines = [(82, "伏案宝会在您连续工作一段时间后提醒您休息，"),
                 (103, "还有眼保健操、颈部操和手部操陪您放松。"),
                 (132, "先花一分钟做个健康测试，伏案宝会为您"),
                 (153, "量身定制休息方案。")]
        for y, text in lines:
            c.text(24, baseline(y, 13), text, 13, w.BROWN)
        # eye, neck, hand along the bottom of the text
        for i, (icon, name) in enumerate(((w.icon_eye, "护眼"), (w.icon_neck, "护颈"), (w.icon_hand, "护腕"))):
            x = 228 + i * 48
            c.circle(x + 12, 152, 15, fill=w.GREEN_PALE)
            icon(c, x + 2, 142, 20, w.GREEN_MID)
        c.rect(24, 176.5, 342, 1, 0, fill=w.LINE)

    skin.element(win, "Background", [skin.picture("InitPageBackground", PAGE_WIDTH, 256, background)], 0, 0)
    add_button(skin, win, "Run", "InitRun", "直接使用", "cream", 116, 38, 71, 196)
    add_button(skin, win, "Test", "InitTest", "开始测试", "green", 116, 38, 203, 196)


REPORT_HEIGHT = 410
# The chart of the usage report: shown for ranges longer than a day, it makes the page grow by
# its height at its top, and what lies below moves down. Its plot area and colours are keys of
# its section; the page draws the bars.
CHART = dict(left=16, top=226, width=358, height=164, gap=8, plot=(40, 30, 344, 128),
             colours=dict(BarColor=w.GREEN_LEAF, RestColor="#F2A54A", GridColor="#EDE3C8", TextColor=w.BROWN,
                          TodayColor=w.ORANGE_SOFT))
EXPORT = dict(left=40, top=374, width=60, height=14)


def page_report(skin):
    win = page(skin, "TYBCOfficeMirrorReportForm", REPORT_HEIGHT)
    rows = ["ComputerTime", "OperationTime", "KeyStroke", "Mouse", "MouseMove", "Rest", "RestTime", "Exercise"]
    samples = ["伏案宝总运行时间： 5 小时 12 分钟", "实际操作电脑时间： 3 小时 40 分钟", "键盘敲击次数： 12,480 次",
               "鼠标：点击 2,316 次，滚轮滚动 905 次，", "      移动 48,200 次", "休息：提醒休息 4 次，自然休息 2 次，",
               "      共 36 分钟", "做保健操： 2 次"]
    advice = ["保持良好的视觉距离，多眨眼。", "保持良好的坐姿及休息，避免长时间保持同一姿势。",
              "注意正确的姿势，经常活动手腕关节。", "常做保健操有利于防治电脑职业病。"]
    row_top, row_step, adv_top, adv_step = 54, 20, 270, 22

    def background(c):
        page_base(c, "使用统计", "chart")
        card(c, 16, 44, 358, 174)
        for i, group in enumerate((0, 2, 3, 5, 7)):
            y = row_top + group * row_step + 7
            icon = [w.icon_clock, None, None, None, None][i]
            if icon:
                icon(c, 22, y - 6, 12, w.GREEN_MID)
            elif i == 1:
                c.rect(22, y - 4.5, 12, 9, 2, stroke=w.GREEN_MID, width=1.2)
                for kx in (25, 28, 31):
                    c.rect(kx - 0.6, y - 2.2, 1.2, 1.2, 0, fill=w.GREEN_MID)
                c.rect(24.5, y + 1.2, 7, 1.2, 0, fill=w.GREEN_MID)
            elif i == 2:
                c.rect(24, y - 6, 8, 12, 4, stroke=w.GREEN_MID, width=1.2)
                c.line(28, y - 5, 28, y - 2, w.GREEN_MID, 1.2)
            elif i == 3:
                w.icon_cup(c, 21, y - 7, 14, w.GREEN_MID)
            else:
                w.icon_leaf(c, 22, y - 6, 12, w.GREEN_MID, vein="#FFFFFF")
            if i:
                c.rect(30, row_top + group * row_step - 3.5, 330, 1, 0, fill=w.LINE, opacity=0.7)
        badge(c, 24, adv_top - 44, "heart")
        c.text(50, baseline(adv_top - 33, 15), "健康建议", 15, w.BROWN, bold=True)
        card(c, 16, adv_top - 10, 358, 96, fill="#FBFDF3")
        for i in range(4):
            c.circle(29, adv_top + i * adv_step + 7, 3, fill=w.GREEN_LEAF)
        export_icon(c, EXPORT["left"] - 16, EXPORT["top"] + 1)

    skin.element(win, "Background", [skin.picture("ReportPageBackground", PAGE_WIDTH, REPORT_HEIGHT, background)], 0, 0)
    skin.geometry(win, "Range", 216, 21, 150, 14, "今天(2024年5月8日)↓", w.BROWN,
                  comment="right-aligned by the page, 24 pixels from its right edge")
    for i, (name, sample) in enumerate(zip(rows, samples)):
        skin.geometry(win, name, 40, row_top + i * row_step, 320, 14, sample)
    for i, sample in enumerate(advice):
        skin.geometry(win, f"Advise{i + 1}", 40, adv_top + i * adv_step, 326, 14, sample)
    add_button(skin, win, "Know", "ReportKnow", "我知道了", "green", 116, 38, 137, 362)
    report_chart(skin, win)
    skin.geometry(win, "Export", EXPORT["left"], EXPORT["top"], EXPORT["width"], EXPORT["height"], "导出…", w.BROWN,
                  comment="writes the range shown as CSV")


def export_icon(c, x, y):
    """A sheet with an arrow leaving it, before the export link."""
    c.rect(x + 0.5, y + 0.5, 9, 11, 1.5, stroke=w.GREEN_MID, width=1.1)
    c.line(x + 3, y + 4.5, x + 7, y + 4.5, w.GREEN_MID, 1)
    c.line(x + 3, y + 7, x + 6, y + 7, w.GREEN_MID, 1)
    c.path(f"M{x + 8},{y + 9.5}h4.5m-2,-2l2,2l-2,2", stroke=w.ORANGE_SOFT, width=1.3)


def report_chart(skin, win):
    k = CHART
    left, top, right, bottom = k["plot"]
    colours = k["colours"]

    def chart(c):
        card(c, 0, 0, k["width"], k["height"])
        c.text(12, baseline(16, 11), "小时", 11, w.BROWN_SOFT)
        x = k["width"] - 132
        for colour, text in ((colours["BarColor"], "操作电脑"), (colours["RestColor"], "休息")):
            c.rect(x, 12, 10, 8, 1.5, fill=colour)
            c.text(x + 14, baseline(16, 11), text, 11, w.BROWN_SOFT)
            x += 70
        c.rect(left - 1, top, 1, bottom - top + 1, 0, fill=colours["GridColor"])

    name = skin.picture("ReportChart", k["width"], k["height"] + k["gap"], chart)
    extra = [("PosLeft", left), ("PosTop", top), ("PosRight", right), ("PosBottom", bottom)] + list(colours.items())
    skin.element(win, "Chart", [name], k["left"], k["top"], extra=extra,
                 comment="shown for ranges longer than a day: the page grows by its height below its Top")
    # the review documents show the page without its chart; the chart is on the state sheet
    win.items.pop()
    skin.sheets.append(("ReportChart", [name[:-4]]))


def page_adjust(skin):
    win = page(skin, "TYBCOfficeMirrorAdjustPlanForm", 488)
    def background(c):
        page_base(c, "调整休息方案", "sliders")
        c.text(24, baseline(58, 12), "拖动滑块，设置适合您的工作与休息节奏。", 12, w.BROWN_SOFT)
        card(c, 16, 70, 358, 66)
        card(c, 16, 142, 358, 66)
        card(c, 16, 214, 358, 98)
        c.rect(28, 247.5, 334, 1, 0, fill=w.LINE, opacity=0.8)
        card(c, 16, 318, 358, 98)
        c.rect(28, 351.5, 334, 1, 0, fill=w.LINE, opacity=0.8)

    skin.element(win, "Background", [skin.picture("AdjustPageBackground", PAGE_WIDTH, 488, background)], 0, 0)
    values = skin.states("AdjustNatural", CHECK, 300, 22,
                         lambda c, s: w.small_check(c, "离开电脑一段时间，计为自然休息", s, size=13))
    skin.element(win, "FNaturalEnabled", values, 28, 220)
    values = skin.states("AdjustShortBreaks", CHECK, 300, 22,
                         lambda c, s: w.small_check(c, "小憩提醒：工作间隙看看远处", s, size=13))
    skin.element(win, "ShortBreaksEnabled", values, 28, 324)
    add_button(skin, win, "Back", "AdjustBack", "上一步", "cream", 108, 38, 21, 432)
    add_button(skin, win, "Default", "AdjustDefault", "恢复默认", "cream", 108, 38, 141, 432)
    add_button(skin, win, "Execute", "AdjustExecute", "确定", "green", 108, 38, 261, 432)
    # designed labels and track bars of the page (not skin elements), for the review document
    for left, top, width, text in ((32, 80, 60, "休息间隔："), (314, 80, 42, "60 分钟"), (32, 152, 60, "休息时间："),
                                   (314, 152, 42, "10 分钟"), (32, 256, 84, "自然休息时间："), (320, 256, 36, "3 分钟"),
                                   (32, 360, 36, "每隔："), (136, 360, 42, "20 分钟"), (206, 360, 48, "看远处："),
                                   (320, 360, 36, "20 秒")):
        win.items.append(("label", left, top, width, 12, text, "#584000", 12))
    for left, top, width in ((32, 96, 326), (32, 168, 326), (32, 272, 326), (32, 376, 150), (206, 376, 150)):
        win.items.append(("slider", left, top, width, 33))


QUESTIONS = {
    1: ("1/4) 请评估一下您日常工作中每天实际操作电脑的时间是多少？",
        ["每天少于 2 小时", "每天 2～4 小时", "每天 4～6 小时", "每天 6～8 小时", "每天 8 小时以上"]),
    2: ("2/4) 最近您的颈部有如下的感觉吗(多选)？",
        ["偶尔感到颈部发僵、发酸", "经常颈肩酸痛，活动后能缓解", "转头不灵活，时有头晕、头痛",
         "颈肩持续疼痛，手臂发麻无力"]),
    3: ("3/4) 长时间使用电脑后您的手会出现如下的感觉吗(多选)？",
        ["偶尔感到手腕、手指发酸", "手腕常常酸胀，休息后能缓解", "手指时常麻木、刺痛，握力变弱",
         "手腕持续疼痛，夜里手指麻醒"]),
    4: ("4/4) 对电脑时间长了，您的眼睛有如下感觉吗(多选)？",
        ["偶尔感到眼睛疲劳", "眼睛经常干涩、发酸", "眼睛干涩有异物感，看东西模糊", "眼睛灼痛、怕光流泪，休息也难缓解"]),
}
TEST_HEIGHT = 332
ANSWER = dict(left=24, top=76, step=40, width=342, height=34)


def page_test(skin, number):
    title, answers = QUESTIONS[number]
    win = page(skin, f"TYBCOfficeMirrorTest{number}Form", TEST_HEIGHT)

    def background(c):
        page_base(c, "健康测试", "heart")
        steps(c, number)
        if number > 1:
            button = "查看结果" if number == 4 else "下一步"
            c.text(24, baseline(252, 12), f"可以多选；都没有的话，直接点击“{button}”。", 12, w.BROWN_FAINT)

    name = skin.picture(f"Test{number}PageBackground", PAGE_WIDTH, TEST_HEIGHT, background)
    skin.element(win, "Background", [name], 0, 0)
    skin.geometry(win, "Title", 24, 50, 346, 16, title, "#544001")
    a = ANSWER
    for i, text in enumerate(answers, start=1):
        prefix = f"Test{number}Answer{i}"
        if number == 1:
            values = skin.states(prefix, TAB, a["width"], a["height"], lambda c, s, t=text: w.answer_tab(c, t, s))
        else:
            values = skin.states(prefix, CHECK, a["width"], a["height"], lambda c, s, t=text: w.answer_check(c, t, s))
        skin.element(win, f"Answer{i}", values, a["left"], a["top"] + (i - 1) * a["step"])
    if number > 1:
        add_button(skin, win, "Back", "TestBack", "上一步", "cream", 116, 38, -272, 280)
    if number < 4:
        add_button(skin, win, "Next", "TestNext", "下一步", "green", 116, 38, -140, 280)
    else:
        add_button(skin, win, "Next", "TestFinish", "查看结果", "green", 116, 38, -140, 280)


BAR = dict(width=342, height=36, inset=4, tile=2, icon_width=64)
LEVELS = {  # overlay ring, overlay fill, tile colours, badge colour, badge text
    "High": ("#E6A190", "#FCEEEA", ("#F9CDBF", "#F2A995"), "#D4432A", "高风险"),
    "Medium": ("#E5BF74", "#FDF5E3", ("#FBE4A9", "#F4CD73"), "#E3921A", "中风险"),
    "Low": ("#B7D579", "#F5FAEA", ("#D5ECA0", "#B8DA74"), "#6FA01D", "低风险"),
}


def page_result(skin):
    win = page(skin, "TYBCOfficeMirrorTestResultForm", 364)
    b = BAR
    inner = (b["inset"], b["inset"], b["width"] - 2 * b["inset"], b["height"] - 2 * b["inset"])

    def background(c):
        page_base(c, "您的健康测试结果", "check")
        badge(c, 24, 178, "heart")
        c.text(50, baseline(189, 15), "健康建议", 15, w.BROWN, bold=True)
        card(c, 16, 206, 358, 96, fill="#FBFDF3")
        for i in range(4):
            c.circle(29, 216 + i * 22 + 7, 3, fill=w.GREEN_LEAF)

    def base(c):
        c.rect(0, 1, b["width"], b["height"] - 1, 9, fill=w.SHADOW, opacity=0.06)
        c.rect(0, 0, b["width"], b["height"] - 1, 9, fill=w.PAPER)
        c.rect(0.5, 0.5, b["width"] - 1, b["height"] - 2, 8.5, stroke=w.LINE, width=1)
        c.rect(*inner, 5, fill="#F6F0E1")

    def overlay(level):
        ring, fill = LEVELS[level][:2]

        def draw(c):
            c.rect(0.5, 0.5, b["width"] - 1, b["height"] - 2, 8.5, stroke=ring, width=1)
            c.rect(*inner, 5, fill=fill)
        return draw

    def tile(level):
        top, bottom = LEVELS[level][2]

        def draw(c):
            c.rect(0, 0, c.width, c.height, 0, fill=c.linear([(0, top), (1, bottom)]))
            c.rect(0, 0, c.width, 1, 0, fill="#FFFFFF", opacity=0.5)
        return draw

    def icon(level):
        colour, text = LEVELS[level][3:]

        def draw(c):
            c.rect(3, 8, 58, 20, 10, fill=w.SHADOW, opacity=0.12)
            c.rect(3, 7, 58, 20, 10, fill=colour)
            c.text(32, baseline(17, 12), text, 12, "#FFFFFF", bold=True, anchor="middle")
        return draw

    names = [skin.picture("TestBarBase", b["width"], b["height"], base)]
    names += [skin.picture(f"TestBarFill{lv}", b["tile"], inner[3], tile(lv)) for lv in ("High", "Medium", "Low")]
    names += [skin.picture(f"TestBarLevel{lv}", b["width"], b["height"], overlay(lv)) for lv in ("High", "Medium", "Low")]
    names += [skin.picture(f"TestBarIcon{lv}", b["icon_width"], b["height"], icon(lv)) for lv in ("High", "Medium", "Low")]
    skin.sheets.append(("TestBar", [v[:-4] for v in names]))
    skin.element(win, "Background", [skin.picture("ResultPageBackground", PAGE_WIDTH, 364, background)], 0, 0)
    extra = [("PosLeft", inner[0]), ("PosTop", inner[1]), ("PosRight", inner[0] + inner[2]),
             ("PosBottom", inner[1] + inner[3])]
    for i, element in enumerate(("DERate", "CSRate", "MHRate")):
        skin.element(win, element, names, 24, 48 + i * 42, extra=extra,
                     comment="Image2-4 fill tiles, Image5-7 overlays, Image8-10 level badges: high, medium, low"
                     if i == 0 else None)
        # for review: the bar as the result page draws it
        level, position, disease, ink = (("High", 95, "干眼症", "#A10700"), ("Medium", 65, "颈椎病", "#563500"),
                                         ("Low", 25, "鼠标手", "#547500"))[i]
        tiles = inner[2] * position // 100 // b["tile"]
        win.items[-1] = ("composed", 24, 48 + i * 42,
                         layer(skin, "TestBarBase") + layer(skin, f"TestBarLevel{level}")
                         + layer(skin, f"TestBarFill{level}", inner[0], inner[1], tiles)
                         + review_text(inner[0] + 8, 24, f"您患有{disease}的几率", 16, ink, bold=False)
                         + layer(skin, f"TestBarIcon{level}", inner[0] + inner[2] - b["icon_width"] - 8, 0))
    advice = ["每工作 1 小时休息 5 分钟。", "多眨眼，休息时多看看远处。", "坚持每天做颈部操，必要时在专科医生指导下配戴颈套。",
              "手腕保持自然姿势，习惯靠臂力来移动鼠标而不用腕力。"]
    for i, sample in enumerate(advice):
        skin.geometry(win, f"Advise{i + 1}", 40, 216 + i * 22, 326, 14, sample, "#564200")
    add_button(skin, win, "Adjust", "ResultAdjust", "调整方案", "cream", 116, 38, 71, 314)
    add_button(skin, win, "Execute", "ResultExecute", "接受方案", "green", 116, 38, 203, 314)


def skin_section(skin):
    """Class-level pictures: the notification-area icon, the window icon and the menu pictures."""
    def logo(side):
        return lambda c: w.icon_logo(c, 0, 0, side)

    # 17 x 17 menu pictures, drawn on whole pixels so that they stay crisp
    def restore(c):
        c.rect(2, 3, 13, 11, 1.5, fill=w.GREEN_MID)
        c.rect(3, 6, 11, 7, 0, fill="#FFFFFF")
        c.rect(4, 7, 6, 1, 0, fill=w.GREEN_LIGHT)
        c.rect(4, 9, 8, 1, 0, fill=w.GREEN_LIGHT)
        c.rect(4, 11, 5, 1, 0, fill=w.GREEN_LIGHT)

    def minimize(c):
        c.rect(3, 11, 11, 2, 0, fill=w.BROWN_SOFT)

    def leave(c):
        c.path("M5.4,4.6A5.6,5.6 0 1 0 11.6,4.6", stroke="#D9480F", width=1.8)
        c.line(8.5, 2, 8.5, 8.5, "#D9480F", 1.8)

    def monitor(c):
        c.rect(1, 2, 15, 11, 1.5, fill="#5F9214")
        c.rect(2, 3, 13, 9, 0.5, fill=c.linear([(0, "#FFF6D6"), (1, "#FFE08A")]))
        c.circle(8.5, 7.5, 2.5, fill="#F39A1E")
        c.rect(7, 13, 3, 2, 0, fill="#5F9214")
        c.rect(5, 15, 7, 1, 0, fill="#5F9214")

    keys = [("Name", "清新原木"), ("Version", "1.0"),
            ("TrayIcon", skin.picture("TrayIcon", 32, 32, logo(32))),
            ("TrayIconSmall", skin.picture("TrayIconSmall", 16, 16, logo(16))),
            ("AppIcon", skin.picture("AppIcon", 64, 64, logo(64))),
            ("MenuRestore", skin.picture("MenuRestore", 17, 17, restore)),
            ("MenuMinimize", skin.picture("MenuMinimize", 17, 17, minimize)),
            ("MenuExit", skin.picture("MenuExit", 17, 17, leave)),
            ("MenuMonitor", skin.picture("MenuMonitor", 17, 17, monitor))]
    skin.sheets.append(("Icons", ["TrayIcon", "TrayIconSmall", "AppIcon", "MenuRestore", "MenuMinimize", "MenuExit", "MenuMonitor"]))
    skin.section("Skin", keys, "class-level pictures: notification-area icon, window icon, menu pictures (17 x 17)")


def build():
    skin = Skin()
    skin_section(skin)
    main_form(skin)
    remind_form(skin)
    rest_remind_form(skin)
    rest_form(skin)
    page_report(skin)
    page_init(skin)
    page_main(skin)
    page_adjust(skin)
    for number in range(1, 5):
        page_test(skin, number)
    page_result(skin)
    calibrate_form(skin)
    return skin


# Output ------------------------------------------------------------------------------

def hicolor_icons():
    """The application icon (apps/) and the tray icon (status/) as the skin draws them, one
    drawing per theme size so that each stays on whole pixels, and a scalable one."""
    files = {}
    for context, name in (("apps", APP_ID), ("status", f"{APP_ID}-tray")):
        for side in ICON_SIZES + ("scalable",):
            size = 256 if side == "scalable" else side
            c = Canvas(f"{name}-{side}", size, size)
            w.icon_logo(c, 0, 0, size)
            folder = side if side == "scalable" else f"{side}x{side}"
            files[f"{folder}/{context}/{name}.svg"] = c.document()
    return files


def outputs(skin):
    """Every written file, by output folder and path inside it."""
    art = {f"{name}.svg": c.document() for name, c in skin.pictures.items()}
    art["skin.ini"] = skin.ini()
    return {ART: art, ICONS: hicolor_icons()}


def present_files(folder):
    return {p.relative_to(folder).as_posix() for p in folder.rglob("*") if p.is_file()} if folder.exists() else set()


def write(folders):
    for folder, files in folders.items():
        for stale in present_files(folder) - set(files):
            (folder / stale).unlink()
        for name, text in files.items():
            path = folder / name
            data = text.encode("utf-8")
            if not path.exists() or path.read_bytes() != data:
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_bytes(data)


def check(folders):
    current = True
    for folder, files in folders.items():
        present = present_files(folder)
        where = folder.relative_to(ROOT).as_posix()
        for name in sorted(n for n, t in files.items() if n not in present or (folder / n).read_bytes() != t.encode("utf-8")):
            print(f"out of date: {where}/{name}", file=sys.stderr)
            current = False
        for name in sorted(present - set(files)):
            print(f"not written by the generator: {where}/{name}", file=sys.stderr)
            current = False
    return current


def window_body(skin, win):
    """SVG of a window's elements in their first state; labels as their sample texts."""
    body = []
    for item in win.items:
        if item[0] == "picture":
            _, name, left, top = item
            c = skin.pictures[name]
            x = left + win.width if left < 0 else left
            y = top + win.height if top < 0 else top
            if name == "MainStatusBar":
                y = win.height - c.height
            body.append(f'<g transform="translate({x},{y})">{c.content()}</g>')
        elif item[0] == "composed":
            _, left, top, svg = item
            x = left + win.width if left < 0 else left
            y = top + win.height if top < 0 else top
            body.append(f'<g transform="translate({x},{y})">{svg}</g>')
        elif item[0] == "slider":
            _, left, top, width, height = item
            body.append(f'<rect x="{left + 4}" y="{top + 14}" width="{width - 8}" height="4" rx="2" fill="#D8CCAE"/>'
                        f'<rect x="{left + 100}" y="{top + 8}" width="10" height="18" rx="3" fill="#F4F0E6" '
                        f'stroke="#9C8C62"/>')
        else:
            _, left, top, width, height, text, colour, size = item
            if not text:
                continue
            x = left + win.width if left < 0 else left
            y = top + win.height if top < 0 else top
            weight = ' font-weight="bold"' if size >= 15 else ""
            body.append(f'<rect x="{x}" y="{y}" width="{width}" height="{height}" fill="none" stroke="#FF00FF" '
                        f'stroke-opacity="0.25"/>'
                        f'<text x="{x}" y="{y + size * 0.88}" font-family="WenQuanYi Micro Hei" '
                        f'font-size="{size}" fill="{colour}"{weight}>{escape(text)}</text>')
    return body


def write_review(path, width, height, body):
    path.write_text(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">{"".join(body)}</svg>\n',
                    encoding="utf-8")


def preview(skin, folder):
    """Review documents: each window with its elements in their first state, and a state sheet."""
    folder.mkdir(parents=True, exist_ok=True)
    pages = [p for p in skin.windows if p.cls.startswith("TYBCOfficeMirror")]
    for win in skin.windows:
        body = [f'<rect width="{win.width}" height="{win.height}" fill="{"#1B1D1A" if win.dark else "#7F8C99"}"/>']
        body += window_body(skin, win)
        write_review(folder / f"{win.cls}.svg", win.width, win.height, body)
        if win.cls != "TYBCOfficeMainForm":
            continue
        # the main window as the program shows each page: its height follows the page
        for page_win in pages:
            win.height = PAGE_TOP + page_win.height + STATUS_HEIGHT
            items = window_body(skin, win)
            body = ['<rect width="100%" height="100%" fill="#7F8C99"/>'] + items[:1]
            body.append(f'<g transform="translate({MAIN_MARGIN + 1},{PAGE_TOP})">'
                        + "".join(window_body(skin, page_win)) + "</g>")
            body += items[1:]
            write_review(folder / f"{win.cls}.{page_win.cls}.svg", win.width, win.height, body)
    # state sheet: one row per control, its states side by side
    rows, y, width = [], 10, 0
    for title, names in skin.sheets:
        x = 170
        height = max(skin.pictures[n].height for n in names)
        rows.append(f'<text x="10" y="{y + 14}" font-family="WenQuanYi Micro Hei" font-size="12" fill="#333">{title}</text>')
        for n in names:
            c = skin.pictures[n]
            rows.append(f'<rect x="{x - 2}" y="{y - 2}" width="{c.width + 4}" height="{c.height + 4}" fill="#FBF7EC"/>'
                        f'<g transform="translate({x},{y})">{c.content()}</g>')
            x += c.width + 12
        width = max(width, x)
        y += height + 12
    (folder / "states.svg").write_text(
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{y}"><rect width="{width}" height="{y}" '
        f'fill="#8A96A3"/>{"".join(rows)}</svg>\n', encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--preview", type=pathlib.Path)
    args = parser.parse_args()
    skin = build()
    files = outputs(skin)
    if args.check:
        return 0 if check(files) else 1
    write(files)
    if args.preview:
        preview(skin, args.preview)
    return 0


if __name__ == "__main__":
    sys.exit(main())
