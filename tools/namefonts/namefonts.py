#!/usr/bin/python3
"""Cuts small fonts holding only the glyphs of the language names (the language list draws each name in
its own script, in bold; the full CJK, Devanagari and Thai faces cost megabytes each once open).

Usage: namefonts.py NAMES_HEADER OUT_DIR STAMP

For every face the names need, asks fontconfig for the bold font file (as the game does) and runs
fontTools' subsetter with the names' text, every layout feature and the hinting kept, so the glyphs
shape and rasterise exactly as from the full font. Writes OUT_DIR/names-<face>.ttf and, beside it,
names-<face>.from with the source file, collection index and the text (the game uses a subset only while its
source is still the font it would open). A missing tool or font skips that face with a message: the
game then draws with the full face.
"""
import os
import re
import shutil
import subprocess
import sys

# Face key, family, and the script's whole block for the faces the game hints with FreeType's
# auto-hinter (TrueType at light hinting): it measures a script's zones on characters of the script
# that the names may not contain, so those faces keep every character of their block (the CJK faces
# are CFF, hinted from their own hints glyph by glyph, and keep only the names' characters).
FACES = [
    ("devanagari", "Noto Sans Devanagari", "U+0900-097F,U+A8E0-A8FF,U+1CD0-1CFF"),
    ("thai", "Noto Sans Thai", "U+0E00-0E7F"),
    ("kr", "Noto Sans CJK KR", ""),
    ("jp", "Noto Sans CJK JP", ""),
    ("tc", "Noto Sans CJK TC", ""),
]


def names_text(header):
    with open(header, encoding="utf-8") as f:
        src = f.read()
    m = re.search(r"// names-begin(.*?)// names-end", src, re.S)
    if not m:
        sys.exit(f"namefonts: no names-begin/names-end list in {header}")
    names = re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(1))
    if not names:
        sys.exit(f"namefonts: no names in {header}")
    # A label is "<own name> (<code>)": the space and brackets join the name's run, so its face draws them.
    return "".join(names) + " ()"


def find_font(family):
    fc = shutil.which("fc-match")
    if not fc:
        return None
    r = subprocess.run([fc, "-f", "%{family}\t%{file}\t%{index}", family + ":bold"], capture_output=True,
                       text=True, check=False)
    parts = r.stdout.split("\t")
    if r.returncode != 0 or len(parts) != 3:
        return None
    fams, path, index = parts
    # fontconfig answers with some font whatever is asked: only the family itself counts.
    if family not in [f.strip() for f in fams.split(",")]:
        return None
    return path, int(index or 0)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    header, out_dir, stamp = sys.argv[1:]
    text = names_text(header)
    os.makedirs(out_dir, exist_ok=True)
    have_tool = subprocess.run([sys.executable, "-c", "import fontTools.subset"],
                               capture_output=True, check=False).returncode == 0
    if not have_tool:
        print("namefonts: python3-fonttools is not installed; the language list uses the full fonts")
    for key, family, block in FACES:
        out = os.path.join(out_dir, f"names-{key}.ttf")
        src = os.path.join(out_dir, f"names-{key}.from")
        for p in (out, src):
            if os.path.exists(p):
                os.remove(p)
        if not have_tool:
            continue
        found = find_font(family)
        if not found:
            print(f"namefonts: no bold font for \"{family}\"; skipped")
            continue
        path, index = found
        cmd = [sys.executable, "-m", "fontTools.subset", path, f"--font-number={index}", f"--text={text}",
               f"--output-file={out}", "--layout-features=*", "--hinting", "--hinting-tables=*",
               "--notdef-outline", "--name-IDs=*", "--name-languages=*", "--no-recalc-bounds"]
        if block:
            cmd.append(f"--unicodes={block}")
        r = subprocess.run(cmd, capture_output=True, text=True, check=False)
        if r.returncode != 0 or not os.path.exists(out):
            print(f"namefonts: subsetting \"{family}\" failed; skipped\n{r.stderr.strip()}")
            if os.path.exists(out):
                os.remove(out)
            continue
        with open(src, "w", encoding="utf-8") as f:
            f.write(f"{path}\n{index}\n{text}\n")
    with open(stamp, "w", encoding="utf-8") as f:
        f.write("done\n")


if __name__ == "__main__":
    main()
