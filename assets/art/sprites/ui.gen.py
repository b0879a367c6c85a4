"""Buttons of the menu and of a level, the table the panels sit on, and the
result titles. Button words are in the game's brush font."""
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import farmkit as k  # noqa: E402

LW = k.LINE_UI


def round_icon(outdir, name, size, colour, body):
    D = k.Defs()
    r = size / 2.0 - 3
    art = k.round_button(D, size / 2.0, r + 3.5, r, colour) + body(size / 2.0, r + 3.5, r)
    k.write(outdir, name, size, size + 6, D, art)


def pill(outdir, name, w, h, colour, word, size, glyph=None):
    D = k.Defs()
    art = k.pill_button(D, 3, 3, w - 6, h - 12, colour)
    cy = 3 + (h - 12) / 2.0
    tx = w / 2.0
    if glyph:
        art += glyph(h * 0.5, cy)
        tx += h * 0.22
    art += k.text(tx, cy + size * 0.33, word, size, "#ffffff", LW * 2.2)
    k.write(outdir, name, w, h, D, art)


def main(outdir):
    # main menu: one big Play, three round buttons 100 apart, the sound switch
    pill(outdir, "menu_Btn_Play", 260, 112, "green", "Play", 66,
         lambda x, y: k.icon("M%s %s L%s %s L%s %sZ" % (x - 14, y - 22, x + 22, y, x - 14, y + 22)))
    round_icon(outdir, "menu_Btn_Help", 90, "orange",
               lambda cx, cy, r: k.text(cx, cy + 20, "?", 60, "#ffffff", LW * 2.2))
    round_icon(outdir, "menu_Btn_MoreGame", 90, "blue", lambda cx, cy, r: "".join(
        k.icon("M%s %s h15 v15 h-15Z" % (cx + dx - 7.5, cy + dy - 7.5)) for dx in (-10, 10) for dy in (-10, 10)))

    def trophy(cx, cy, r):
        cup = ("M%s %s L%s %s C%s %s %s %s %s %s C%s %s %s %s %s %sZ" % (
            cx - 17, cy - 20, cx + 17, cy - 20, cx + 18, cy, cx + 10, cy + 6, cx, cy + 7,
            cx - 10, cy + 6, cx - 18, cy, cx - 17, cy - 20))
        base = "M%s %s h8 v8 h8 v7 h-24 v-7 h8Z" % (cx - 4, cy + 6)
        handles = ("M%s %s C%s %s %s %s %s %s M%s %s C%s %s %s %s %s %s" % (
            cx - 17, cy - 14, cx - 30, cy - 14, cx - 26, cy + 2, cx - 12, cy,
            cx + 17, cy - 14, cx + 30, cy - 14, cx + 26, cy + 2, cx + 12, cy))
        return (k.line(handles, 9, k.OUTLINE) + k.line(handles, 4, "#ffe45a") +
                k.icon(cup, LW, "#ffe45a") + k.icon(base, LW, "#ffe45a") +
                k.shape(k.star_path(cx, cy - 8, 7, 3), "#ffffff", 1.5))
    round_icon(outdir, "menu_Btn_DiemCao", 90, "purple", trophy)

    def speaker(on):
        def draw(cx, cy, r):
            body = "M%s %s h9 l12 -11 v32 l-12 -11 h-9Z" % (cx - 22, cy - 5)
            out = k.icon(body)
            if on:
                waves = "M%s %s C%s %s %s %s %s %s M%s %s C%s %s %s %s %s %s" % (
                    cx + 6, cy - 8, cx + 11, cy - 4, cx + 11, cy + 4, cx + 6, cy + 8,
                    cx + 12, cy - 15, cx + 21, cy - 7, cx + 21, cy + 7, cx + 12, cy + 15)
                out += k.line(waves, 10, k.OUTLINE) + k.line(waves, 4.5, "#ffffff")
            else:
                cross = "M%s %s L%s %s M%s %s L%s %s" % (cx + 6, cy - 8, cx + 20, cy + 8,
                                                        cx + 20, cy - 8, cx + 6, cy + 8)
                out += k.line(cross, 11, k.OUTLINE) + k.line(cross, 5, "#ffffff")
            return out
        return draw
    round_icon(outdir, "menu_Btn_Loa1", 84, "green", speaker(True))
    round_icon(outdir, "menu_Btn_Loa2", 84, "grey", speaker(False))

    # level screen: reload (two looks for the empty-gun blink) and pause
    for name, alert in (("btn_reload", False), ("btn_reload2", True)):
        D = k.Defs()
        k.write(outdir, name, 100, 100, D, k.reload_button(D, alert))
    round_icon(outdir, "btn_Play2", 88, "blue", lambda cx, cy, r: k.icon(
        "M%s %s h10 v30 h-10Z M%s %s h10 v30 h-10Z" % (cx - 14, cy - 15, cx + 4, cy - 15)))

    # panel buttons and titles
    play = lambda x, y: k.icon("M%s %s L%s %s L%s %sZ" % (x - 10, y - 16, x + 16, y, x - 10, y + 16))
    home = lambda x, y: k.icon("M%s %s L%s %s L%s %s L%s %s L%s %s L%s %s L%s %sZ" % (
        x, y - 19, x + 18, y - 2, x + 12, y - 2, x + 12, y + 16, x - 12, y + 16, x - 12, y - 2, x - 18, y - 2))

    def again(x, y):
        arc = "M%s %s A14 14 0 1 1 %s %s" % (x - 14, y + 2, x + 2, y + 15)
        return (k.line(arc, 13, k.OUTLINE) + k.line(arc, 6, "#ffffff") +
                k.icon("M%s %s L%s %s L%s %sZ" % (x - 22, y - 2, x - 6, y - 2, x - 14, y + 10)))
    pill(outdir, "btn_Resume", 236, 96, "green", "Resume", 44, play)
    pill(outdir, "btn_Menu", 236, 96, "orange", "Menu", 46, home)
    pill(outdir, "btn_RePlay", 236, 96, "blue", "Replay", 46, again)
    pill(outdir, "btn_Next", 236, 96, "green", "Next", 48, lambda x, y: play(x - 2, y) + play(x + 10, y))

    # Blank pills for the host's own panels ("Quit?"): the words are written over them.
    for colour in ("green", "orange"):
        D = k.Defs()
        k.write(outdir, "btn_Blank_" + colour, 196, 88, D, k.pill_button(D, 3, 3, 190, 76, colour))

    def title(name, w, h, colour, word, size, stars):
        D = k.Defs()
        art = k.group(k.ribbon(D, w - 6, h - 6, colour), "translate(3 3)")
        art += k.text(w / 2.0, 3 + (h - 6) * 0.39 + size * 0.34, word, size, "#ffffff", LW * 2.4)
        for sx in stars:
            art += k.shape(k.star_path(sx, h * 0.36, 15, 7), "#fff6a0", 2.5)
        k.write(outdir, name, w, h, D, art)
    title("btn_Pause", 380, 100, "blue", "Paused", 58, ())
    title("GameOver", 420, 106, "red", "Game Over", 60, ())
    title("Victory", 440, 110, "gold", "Victory!", 64, (70, 370))

    # the table: a wooden board with a paper inset, big enough for the level
    # report's two columns at full size and the pause panel at 0.6
    W, H = 920, 560
    D = k.Defs()
    wood = D.vgrad("tableWood", "#d99a55", "#a8652d")
    paper = D.vgrad("tablePaper", "#fff9e6", "#f5e3b8")
    art = '<rect x="4" y="10" width="%d" height="%d" rx="40" fill="#7a4420" stroke="%s" stroke-width="%s"/>' % (
        W - 8, H - 14, k.OUTLINE, LW)
    art += '<rect x="4" y="4" width="%d" height="%d" rx="40" fill="%s" stroke="%s" stroke-width="%s"/>' % (
        W - 8, H - 14, wood, k.OUTLINE, LW)
    for y in (60, 180, 300, 420):
        art += k.line("M30 %d C200 %d 400 %d 560 %d" % (y, y - 6, y + 6, y), 2, "#b87436", ' opacity="0.6"')
    art += '<rect x="30" y="30" width="%d" height="%d" rx="26" fill="%s" stroke="%s" stroke-width="%s"/>' % (
        W - 60, H - 66, paper, k.OUTLINE, LW)
    for x, y in ((22, 22), (W - 22, 22), (22, H - 28), (W - 22, H - 28)):
        art += k.circle(x, y, 7, "#ffd23d", 2.5)
    k.write(outdir, "Table", W, H, D, art)


if __name__ == "__main__":
    main(sys.argv[1])
