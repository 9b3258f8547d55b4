#!/usr/bin/python3
"""Writes the game's fonts cut down to the glyphs the game can show, for the web page.

The game's texts are in its data (JSON) and a few in the code; every character that appears there
is kept, with all of printable ASCII (numbers, counters). The full Chinese font alone is about
5 MB; the page downloads these instead. Writes chinese.ttf, english.ttf and english-bold.ttf (the
names the game asks for: "fonts/chinese", ...) into the output folder.

    tools/subset_fonts.py --out-dir build-web/fonts
"""
import argparse
import logging
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The game's font names and where Debian's font packages put them (fonts-wqy-microhei, fonts-dejavu-core).
FONTS = {
    "chinese": ["/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"],
    "english": ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"],
    "english-bold": ["/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"],
}


def game_characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}
    sources = [p for pattern in ("*.json", "*.cpp", "*.h") for folder in ("data", "src") for p in (ROOT / folder).rglob(pattern)]
    for path in sources:
        text = path.read_text(encoding="utf-8", errors="replace")
        chars.update(ch for ch in text if ord(ch) > 0x7F and ch != "\ufffd" and ch.isprintable())
    return chars


def subset_font(source, chars, out):
    from fontTools import subset
    from fontTools.ttLib import TTFont

    font = TTFont(source, fontNumber=0)  # a .ttc holds several faces; the first is the regular one
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    tmp = out.with_name(out.name + ".part")
    font.save(str(tmp))
    tmp.replace(out)
    return sum(1 for c in chars if ord(c) in font.getBestCmap())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out-dir", required=True, help="folder to write the fonts into")
    args = parser.parse_args()
    try:
        import fontTools.subset  # noqa: F401
    except ImportError:
        sys.exit("subset_fonts: fontTools is missing (install python3-fonttools)")
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops as it should ("FFTM NOT subset")
    out_dir = pathlib.Path(args.out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    chars = game_characters()
    for name, candidates in FONTS.items():
        source = next((f for f in candidates if pathlib.Path(f).exists()), None)
        if not source:
            sys.exit(f"subset_fonts: no font for '{name}' (looked for {', '.join(candidates)}; install its Debian package)")
        out = out_dir / f"{name}.ttf"
        kept = subset_font(source, chars, out)
        print(f"subset_fonts: {out}: {kept} of {len(chars)} characters, {out.stat().st_size // 1024} KB")


if __name__ == "__main__":
    main()
