#!/usr/bin/env python3
"""Lists public functions of src/core that the tests call but nothing in src does.

Such a function is either a feature the program lacks (its test passes for nothing a user can reach)
or dead code. Every name printed must be explained below; a new one fails the check.

The reading is textual: declarations are found in the headers of src/core, and a caller is any other
mention of the name followed by "(" (or taken as a function's address). Names shared by several
functions count as called when any of them is, so the list errs on the short side.
"""
import pathlib
import re
import sys

SEAM = "a view or hook for tests: lets a test watch or steer what the program does itself"
FEATURE = "a feature the program does not reach yet: only its test calls it"
DEAD = "no caller: the program has no use for it yet; wire it up or delete it"

# name -> why it has no caller in src
EXPLAINED = {
    "abortForced": SEAM,
    "abortRequested": SEAM,
    "addFolderStartDir": FEATURE,
    "applyUnsynchronisationOnAllFrames": DEAD,
    "calculateTagCRC32": DEAD,
    "compress": DEAD,
    "copyMp4Items": SEAM,
    "decompress": DEAD,
    "desktopIcon": FEATURE,
    "frameCount": SEAM,
    "fullFrameSize": SEAM,
    "getMediaType": DEAD,
    "getPurchaseCountry": DEAD,
    "isSynchsafe32": DEAD,
    "lastEncodingParams": SEAM,
    "programPath": FEATURE,
    "readFloat": DEAD,
    "rest": SEAM,
    "saveBatFileName": SEAM,
    "saveToStream": DEAD,
    "sectionExists": DEAD,
    "sections": DEAD,
    "setColumns": SEAM,
    "setExitWaitMs": SEAM,
    "setWriteFunction": SEAM,
    "splitText": DEAD,
    "strToOem": DEAD,
    "setTimeoutMs": SEAM,
    "isFinished": SEAM,
    "progressFromOutput": SEAM,
    "terminateApp": DEAD,
    "toText": SEAM,
    "warnings": SEAM,
}

DECLARATION = re.compile(r"^\s*(?:(?:static|virtual|inline|explicit|constexpr|friend|Q_INVOKABLE)\s+)*"
                         r"[\w:<>,*&\s]*?[\w>*&]\s+[*&]*([a-z]\w*)\s*\(")
ACCESS = re.compile(r"^\s*(public|protected|private)\s*(?:Q_SLOTS|slots)?\s*:")
TYPE_START = re.compile(r"^\s*(class|struct)\s+(\w+)(?![^;{]*;)")
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "operator", "decltype", "static_assert"}


def public_functions(header):
    """(name, line number) of the functions a header makes public."""
    found = []
    stack = []  # per open brace: the access in force inside it, None outside any type
    pending = None
    for number, line in enumerate(header.read_text(encoding="utf-8").splitlines(), 1):
        code = line.split("//")[0]
        start = TYPE_START.match(code)
        if start:
            pending = "private" if start.group(1) == "class" else "public"
        access = ACCESS.match(code)
        if access and stack and stack[-1] is not None:
            stack[-1] = access.group(1)
        inside = stack[-1] if stack else None
        depth_ok = all(level is not None for level in stack[-1:]) if stack else True
        visible = (inside is None and all(level is None for level in stack)) or inside == "public"
        match = DECLARATION.match(code)
        overrides = re.search(r"\boverride\b", code)  # called through the base class
        if match and visible and depth_ok and not overrides and match.group(1) not in KEYWORDS:
            found.append((match.group(1), number))
        for char in code:
            if char == "{":
                if pending:
                    stack.append(pending)
                    pending = None
                elif stack and stack[-1] is not None:
                    stack.append("body")  # an inline function body: nothing in it is declared
                else:
                    stack.append(None)  # a namespace
            elif char == "}" and stack:
                stack.pop()
        if ";" in code and pending and "{" not in code:
            pending = None
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    src = root / "src"
    sources = {p: p.read_text(encoding="utf-8").splitlines() for p in src.rglob("*") if p.suffix in (".h", ".cpp")}
    tests = "\n".join(p.read_text(encoding="utf-8", errors="replace")
                      for p in (root / "tests").rglob("*") if p.suffix in (".h", ".cpp"))

    # Every mention of a lower-case name followed by "(" or taken as an address, by name: (file, line
    # number, indented).
    mention = re.compile(r"(?<![\w~])([a-z]\w*)\s*\(|&(?:\w+::)?([a-z]\w*)\b")
    mentions = {}
    for path, lines in sources.items():
        for number, line in enumerate(lines, 1):
            for m in mention.finditer(line.split("//")[0]):
                mentions.setdefault(m.group(1) or m.group(2), []).append(
                    (path, number, line.startswith((" ", "\t"))))
    tested = {m.group(1) or m.group(2) for m in mention.finditer(tests)}

    uncalled = {}
    for header in sorted((src / "core").rglob("*.h")):
        own_cpp = header.with_suffix(".cpp")
        for name, declared_at in public_functions(header):
            if name not in tested:
                continue
            called = False
            for path, number, indented in mentions.get(name, []):
                if path == header and number == declared_at:
                    continue
                # A definition starts at the left margin; calls are indented in a body.
                if path in (header, own_cpp) and not indented:
                    continue
                called = True
                break
            if not called:
                uncalled.setdefault(name, str(header.relative_to(root)))

    for name, header in sorted(uncalled.items()):
        why = EXPLAINED.get(name, "UNEXPLAINED")
        print(f"{header}: {name}: {why}")
    unexplained = [name for name in uncalled if name not in EXPLAINED]
    stale = [name for name in EXPLAINED if name not in uncalled]
    for name in stale:
        print(f"{name}: explained here but has a caller now; drop it from the list")
    print(f"{len(uncalled)} tested public functions of src/core without a caller in src, "
          f"{len(unexplained)} unexplained")
    return 1 if unexplained or stale else 0


if __name__ == "__main__":
    sys.exit(main())
