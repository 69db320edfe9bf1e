"""Small SVG drawing kit for the skin pictures.

Only what Qt's SVG renderer draws faithfully is used: shapes, paths, linear and radial
gradients, opacity on paint, and text. No filters, masks or clip paths. Sizes are pixels at
96 pixels per inch; text sizes are pixel sizes.
"""

from xml.sax.saxutils import escape

FONT = "WenQuanYi Micro Hei"


def num(value):
    """Shortest exact text for a coordinate."""
    if isinstance(value, int):
        return str(value)
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def rounded_rect_path(x, y, w, h, r, top=True, bottom=True):
    """Path of a rectangle with rounded corners (r is clamped to half the shorter side).

    top=False or bottom=False keeps that edge's corners square.
    """
    r = max(0, min(r, w / 2, h / 2))
    rt, rb = (r if top else 0), (r if bottom else 0)
    d = f"M{num(x + rt)},{num(y)}h{num(w - 2 * rt)}"
    if rt:
        d += f"a{num(rt)},{num(rt)} 0 0 1 {num(rt)},{num(rt)}"
    d += f"v{num(h - rt - rb)}"
    if rb:
        d += f"a{num(rb)},{num(rb)} 0 0 1 {num(-rb)},{num(rb)}"
    d += f"h{num(-(w - 2 * rb))}"
    if rb:
        d += f"a{num(rb)},{num(rb)} 0 0 1 {num(-rb)},{num(-rb)}"
    d += f"v{num(-(h - rt - rb))}"
    if rt:
        d += f"a{num(rt)},{num(rt)} 0 0 1 {num(rt)},{num(-rt)}"
    return d + "z"


def baseline(center_y, size):
    """Baseline that centres a line of CJK text of the given pixel size on center_y."""
    return center_y + 0.36 * size


class Canvas:
    """One picture: a fixed pixel size, gradient definitions and drawing commands.

    Gradient ids carry the picture's name, so several pictures can be composed into one
    preview document without clashes.
    """

    def __init__(self, name, width, height):
        self.name = name
        self.width = width
        self.height = height
        self._defs = []
        self._body = []
        self._ids = 0

    # Paint servers -------------------------------------------------------------------
    def _new_id(self):
        self._ids += 1
        return f"{self.name}-p{self._ids}"

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user_space=None):
        """Linear gradient; stops are (offset, colour[, opacity]). Returns a paint reference.

        Without user_space the end points are fractions of the painted shape's box; with
        user_space=True they are picture coordinates.
        """
        gid = self._new_id()
        units = ' gradientUnits="userSpaceOnUse"' if user_space else ""
        self._defs.append(
            f'<linearGradient id="{gid}" x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}"{units}>'
            + "".join(self._stop(s) for s in stops) + "</linearGradient>")
        return f"url(#{gid})"

    def radial(self, stops, cx, cy, r, user_space=True):
        gid = self._new_id()
        units = ' gradientUnits="userSpaceOnUse"' if user_space else ""
        self._defs.append(
            f'<radialGradient id="{gid}" cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}" fx="{num(cx)}" fy="{num(cy)}"{units}>'
            + "".join(self._stop(s) for s in stops) + "</radialGradient>")
        return f"url(#{gid})"

    @staticmethod
    def _stop(stop):
        offset, colour = stop[0], stop[1]
        opacity = f' stop-opacity="{num(stop[2])}"' if len(stop) > 2 else ""
        return f'<stop offset="{num(offset)}" stop-color="{colour}"{opacity}/>'

    # Shapes --------------------------------------------------------------------------
    @staticmethod
    def _paint(fill, stroke, width, opacity, extra=""):
        parts = [f'fill="{fill or "none"}"']
        if stroke:
            parts.append(f'stroke="{stroke}" stroke-width="{num(width)}"')
        if opacity is not None and opacity < 1:
            parts.append(f'fill-opacity="{num(opacity)}"' if fill else "")
            if stroke:
                parts.append(f'stroke-opacity="{num(opacity)}"')
        if extra:
            parts.append(extra)
        return " ".join(p for p in parts if p)

    def rect(self, x, y, w, h, r=0, fill=None, stroke=None, width=1, opacity=None, top=True, bottom=True):
        self.path(rounded_rect_path(x, y, w, h, r, top, bottom), fill, stroke, width, opacity)

    def circle(self, cx, cy, r, fill=None, stroke=None, width=1, opacity=None):
        self._body.append(f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}" {self._paint(fill, stroke, width, opacity)}/>')

    def ellipse(self, cx, cy, rx, ry, fill=None, stroke=None, width=1, opacity=None):
        self._body.append(f'<ellipse cx="{num(cx)}" cy="{num(cy)}" rx="{num(rx)}" ry="{num(ry)}" '
                          f'{self._paint(fill, stroke, width, opacity)}/>')

    def path(self, d, fill=None, stroke=None, width=1, opacity=None, cap="round", join="round", transform=None):
        extra = f'stroke-linecap="{cap}" stroke-linejoin="{join}"' if stroke else ""
        if transform:
            extra += f' transform="{transform}"'
        self._body.append(f'<path d="{d}" {self._paint(fill, stroke, width, opacity, extra)}/>')

    def line(self, x1, y1, x2, y2, stroke, width=1, opacity=None, cap="round"):
        self.path(f"M{num(x1)},{num(y1)}L{num(x2)},{num(y2)}", None, stroke, width, opacity, cap=cap)

    def text(self, x, y, content, size, fill, bold=False, anchor="start", opacity=None):
        weight = ' font-weight="bold"' if bold else ""
        alpha = f' fill-opacity="{num(opacity)}"' if opacity is not None and opacity < 1 else ""
        self._body.append(f'<text x="{num(x)}" y="{num(y)}" font-family="{FONT}" font-size="{num(size)}"{weight} '
                          f'text-anchor="{anchor}" fill="{fill}"{alpha}>{escape(content)}</text>')

    def group(self, transform, draw):
        """Draws with draw(canvas) inside a transformed group."""
        self._body.append(f'<g transform="{transform}">')
        draw(self)
        self._body.append("</g>")

    def shadow(self, x, y, w, h, r, spread, colour="#3B2A05", strength=0.18, dy=0, top=True, bottom=True):
        """Soft shadow around a rounded rectangle: rings of fading opacity (no blur filter).

        top=False or bottom=False leaves that edge open: the shape runs on past the picture.
        """
        for i in range(spread, 0, -1):
            alpha = round(strength * (1 - (i - 0.5) / spread) ** 2 / spread * 2.2, 3)
            grow_top = i - dy if top else 0
            grow_bottom = i + dy if bottom else 0
            self.rect(x - i, y - grow_top, w + 2 * i, h + grow_top + grow_bottom, r + i, fill=colour, opacity=alpha,
                      top=top, bottom=bottom)

    # Output --------------------------------------------------------------------------
    def content(self):
        """The picture's inner SVG (definitions and drawing) for embedding."""
        defs = f"<defs>{''.join(self._defs)}</defs>" if self._defs else ""
        return defs + "\n".join(self._body)

    def document(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">\n{self.content()}\n</svg>\n')
