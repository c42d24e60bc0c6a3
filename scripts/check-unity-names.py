#!/usr/bin/env python3
"""Checks that no two .cpp files of one target keep the same name to themselves.

Every library and test program is compiled a batch of .cpp files at a time as one translation
unit (a unity build, see CMakeLists.txt). A name that a file keeps to itself then meets the
names of the files beside it in its batch: two helpers of one name clash (or, worse, overload
each other quietly), and a using-directive reaches every file after it. Which files share a
batch changes whenever a file is added, so the rule is held for the whole target: among the
.cpp files of one target, no two files declare the same file-local name, and no .cpp file has
a using-directive outside a function. File-local names are those at namespace scope that live
in an anonymous namespace, are `static`, are `const`/`constexpr`/`inline` or templates, types
(class, struct, union, enum and its enumerators, aliases: `using` and `typedef`) and macros.
Two aliases of one name for the same type may meet; for two types they clash.

A file-local name also meets what the other files of the target bring into the batch: their
functions, variables and classes with linkage (an external `int count()` beside a `static
int count()`), and every name the project headers they include declare at namespace scope
(a helper beside a header's inline function of that name is an ambiguous call). What the
file's own includes declare too it already meets when compiled alone, and is left to the
compiler. Two headers that define one name (an inline function, a constant, a class, an alias
for another type, a macro) clash too when one file of the target includes the one and another
file the other, and no file both.

What a file leaves behind reaches every file after it in a batch, in whatever order they come:
a macro still defined where the file ends (its own, or one of a header it includes) replaces
that name in another file of the target, or in a header that file includes and the macro's
file does not, and a using-directive of a header outside functions changes lookup in a file
that does not include the header (at file scope any file, in a namespace the files whose code
stands in it). A macro undefined where its file ends, or one of a header both files include,
reaches nothing the file did not meet alone; a macro that takes arguments replaces only calls.

The literal operators (`Qt::StringLiterals`, `std::literals`) are the one using-directive a
file may keep at file scope: they hold no name another file could clash with. A file that uses
such a literal holds the directive itself (or includes a header that does), so that it never
compiles only thanks to the file before it.

Reads the targets from src/CMakeLists.txt and tests/CMakeLists.txt (km_add_library, km_add_test);
any other .cpp file counts as a target of its own folder. Prints each fault and exits 1.
`--root FOLDER` checks another tree of the same shape (scripts/tests/check-unity-names-test.py).
"""

import os
import re
import subprocess
import sys

REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ROOT = REPOSITORY  # the tree checked: the repository, or one of the self-test's (--root)

KEYWORDS = set(
    """alignas alignof asm auto bool break case catch char char8_t char16_t char32_t class
    const consteval constexpr constinit const_cast continue co_await co_return co_yield
    decltype default delete do double dynamic_cast else enum explicit export extern false
    final float for friend goto if inline int long mutable namespace new noexcept nullptr
    operator override private protected public register reinterpret_cast requires return
    short signed sizeof static static_assert static_cast struct switch template this
    thread_local throw true try typedef typeid typename union unsigned using virtual void
    volatile wchar_t while""".split()
)
CLASS_KEYS = {"class", "struct", "union", "enum"}
LITERAL_NAMESPACES = re.compile(r"^(Qt::(Literals::)?StringLiterals|Qt::Literals|std::(\w+::)?\w*literals)$")
LITERAL_SUFFIX = re.compile(r"^_(s|L1|ba)$")

TOKEN = re.compile(
    r"""
    (?P<nl>\n)
  | (?P<ws>[ \t\r\f\v]+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\((?:.|\n)*?\)(?P=delim)")
  | (?P<str>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<chr>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])*')
  | (?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<id>[A-Za-z_]\w*)
  | (?P<punct>::|->|>>|<<|\[\[|\]\]|\.\.\.|[^\s])
    """,
    re.VERBOSE | re.DOTALL,
)


class Source:
    """One file's tokens (string literals as one token each), macros and literal suffixes."""

    def __init__(self, path):
        self.path = path
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            text = f.read()
        self.tokens = []  # (text, line)
        self.left = {}  # the macros still defined where the file ends: name -> line of the #define
        self.function_macros = set()  # the names of the macros that take arguments
        self.directive_words = {}  # identifier -> the first line of a directive that names it
        self._uses = None
        self.includes = []
        self.include_lines = {}  # include -> the line of its #include
        self.literal_suffixes = set()
        self.literal_directive = False
        line = 1
        pos = 0
        at_line_start = True
        while pos < len(text):
            if at_line_start:
                m = re.match(r"[ \t]*#((?:[^\n\\]|\\.)*)", text[pos:], re.DOTALL)
                if m:
                    directive = re.sub(r"/\*.*?\*/|//.*", "", m.group(1), flags=re.DOTALL)
                    d = re.match(r"\s*define\s+(\w+)(\()?", directive)
                    if d:
                        self.left[d.group(1)] = line
                        if d.group(2):
                            self.function_macros.add(d.group(1))
                    u = re.match(r"\s*undef\s+(\w+)", directive)
                    if u:
                        self.left.pop(u.group(1), None)
                    if not re.match(r"\s*(include|pragma|error|warning|line)\b", directive):
                        # What a directive names meets a macro of that name too: `#ifdef`, a
                        # macro's body, a second `#define`.
                        words = re.sub(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'', " ", directive)
                        for word in re.findall(r"\b[A-Za-z_]\w*", words)[1:]:
                            self.directive_words.setdefault(word, line)
                    inc = re.match(r'\s*include\s*"([^"]+)"', directive)
                    if inc:
                        self.includes.append(inc.group(1))
                        self.include_lines.setdefault(inc.group(1), line)
                    line += m.group(0).count("\n")
                    pos += m.end()
                    continue
            m = TOKEN.match(text, pos)
            kind = m.lastgroup
            tok = m.group(0)
            pos = m.end()
            if kind == "nl":
                line += 1
                at_line_start = True
                continue
            if kind == "ws":
                continue
            at_line_start = False
            if kind == "comment":
                line += tok.count("\n")
                continue
            if kind in ("raw", "str", "chr"):
                self.tokens.append(('"', line))
                line += tok.count("\n")
                suffix = re.match(r"_\w+", text[pos:])
                if suffix and LITERAL_SUFFIX.match(suffix.group(0)):
                    self.literal_suffixes.add(suffix.group(0))
                continue
            if kind == "punct" and tok == ">>":
                self.tokens += [(">", line), (">", line)]
                continue
            self.tokens.append((tok, line))
        words = [x for x, _ in self.tokens]
        for k in range(len(words) - 2):
            if words[k] == "using" and words[k + 1] == "namespace":
                ns = "".join(words[k + 2 : words.index(";", k)])
                self.literal_directive = self.literal_directive or bool(LITERAL_NAMESPACES.match(ns))


    def uses(self, function):
        """{identifier: the first line that names it}, in code or in a directive; with function,
        in code only where a '(' follows it (as a macro that takes arguments is replaced)."""
        if self._uses is None:
            mentions, calls = {}, {}
            for k, (tok, line) in enumerate(self.tokens):
                if tok[0].isalpha() or tok[0] == "_":
                    mentions.setdefault(tok, line)
                    if k + 1 < len(self.tokens) and self.tokens[k + 1][0] == "(":
                        calls.setdefault(tok, line)
            for found in (mentions, calls):
                for word, line in self.directive_words.items():
                    found[word] = min(line, found.get(word, line))
            self._uses = (mentions, calls)
        return self._uses[1 if function else 0]


class Parser:
    """Walks the namespace scopes of a file and records its file-local declarations."""

    def __init__(self, src):
        self.src = src
        self.t = src.tokens
        self.names = {}  # key -> (line, what it refers to, or None)
        self.external = {}  # key -> line: functions, variables and classes with linkage
        self.directives = []  # (line, namespace, the path of the namespace it stands in)
        self.opened = set()  # the paths of the named namespaces the file opens
        self.scope(0, [], False)

    def tok(self, i):
        return self.t[i][0] if i < len(self.t) else ""

    def skip_group(self, i):
        """From an opening bracket to just after its closing one."""
        pairs = {"(": ")", "[": "]", "{": "}", "[[": "]]"}
        stack = [pairs[self.tok(i)]]
        i += 1
        while i < len(self.t) and stack:
            x = self.tok(i)
            if x in pairs:
                stack.append(pairs[x])
            elif x == stack[-1]:
                stack.pop()
            elif x in (")", "]", "}", "]]"):
                stack.pop()  # unbalanced: recover
            i += 1
        return i

    def skip_angles(self, i):
        """From '<' to just after its matching '>'."""
        depth = 0
        while i < len(self.t):
            x = self.tok(i)
            if x in ("(", "[", "{"):
                i = self.skip_group(i)
                continue
            if x == "<":
                depth += 1
            elif x == ">":
                depth -= 1
                if depth == 0:
                    return i + 1
            elif x in (";", "}"):
                return i
            i += 1
        return i

    def skip_statement(self, i):
        """To just after the ';' that ends the statement, skipping brackets."""
        while i < len(self.t) and self.tok(i) not in (";", "}"):
            i = self.skip_group(i) if self.tok(i) in ("(", "[", "{", "[[") else i + 1
        return i + 1 if self.tok(i) == ";" else i

    def add(self, path, name, line, refers=None):
        key = "::".join(path + [name])
        self.names.setdefault(key, (line, refers))

    def add_external(self, path, name, line):
        self.external.setdefault("::".join(path + [name]), line)

    def scope(self, i, path, anon):
        """Declarations up to the '}' that closes this scope; returns the index after it."""
        while i < len(self.t):
            x = self.tok(i)
            if x == "}":
                return i + 1
            if x == ";":
                i += 1
                continue
            i = self.declaration(i, path, anon)
        return i

    def declaration(self, i, path, anon):
        start = i
        if self.tok(i) == "inline" and self.tok(i + 1) == "namespace":
            i += 1
        if self.tok(i) == "namespace":
            i += 1
            if self.tok(i) == "{":
                return self.scope(i + 1, path, True)
            inner = []
            while self.tok(i) not in ("{", "=", ";", ""):
                if self.tok(i) not in ("::", "inline"):
                    inner.append(self.tok(i))
                i += 1
            if self.tok(i) == "{":
                for k in range(1, len(inner) + 1):
                    self.opened.add(tuple(path + inner[:k]))
                return self.scope(i + 1, path + inner, False)
            if self.tok(i) == "=":
                end = self.skip_statement(i)
                refers = "".join(x for x, _ in self.t[i + 1 : end - 1])
                self.add(path, inner[-1], self.t[start][1], "namespace " + refers)
                return end
            return self.skip_statement(i)
        if self.tok(i) == "extern" and self.tok(i + 1) == '"' and self.tok(i + 2) == "{":
            return self.scope(i + 3, path, anon)
        if self.tok(i) == "using":
            return self.using(i, path)
        templated = False
        if self.tok(i) == "template":
            templated = True
            i += 1
            if self.tok(i) == "<":
                i = self.skip_angles(i)
            while self.tok(i) == "template" and self.tok(i + 1) == "<":  # member templates
                i = self.skip_angles(i + 1)
        return self.entity(start, i, path, anon, templated)

    def using(self, i, path):
        line = self.t[i][1]
        end = self.skip_statement(i)
        words = [x for x, _ in self.t[i + 1 : end - 1]]
        if words[:1] == ["namespace"]:
            self.directives.append((line, "".join(words[1:]), tuple(path)))
        elif "=" in words:
            name = words[words.index("=") - 1]
            self.add(path, name, line, "".join(words[words.index("=") + 1 :]))
        elif words:
            self.add(path, words[-1], line, "".join(words))
        return end

    def entity(self, start, i, path, anon, templated):
        """A class, enum, function or variable declared at namespace scope."""
        line = self.t[start][1]
        head = []  # the tokens before the declared name's end, at bracket depth 0
        while i < len(self.t):
            x = self.tok(i)
            if x in ("(", "=", "{", ";", "[", ",", ":") or x == "}":
                break
            if x == "[[":
                i = self.skip_group(i)
                continue
            if x == "<" and head and re.match(r"\w", head[-1]):
                i = self.skip_angles(i)
                head.append("<>")
                continue
            if x in CLASS_KEYS:
                return self.class_like(i, head, path, anon, templated, line)
            if x == "operator":
                return self.skip_entity(i)
            head.append(x)
            i += 1
        words = [w for w in head if w not in ("*", "&", "&&")]
        if not words:
            return self.skip_entity(i)
        name = words[-1]
        if len(words) == 1 and self.tok(i) == "(":
            return self.skip_macro(i)  # a macro's use: TEST(...), Q_DECLARE_METATYPE(...)
        if name in KEYWORDS or not re.match(r"[A-Za-z_]\w*$", name) or (len(head) > 1 and head[-2] in ("::", "~")):
            return self.skip_entity(i)  # a member defined out of its class, or not a name
        if name == "<>":
            return self.skip_entity(i)  # a specialisation
        if "typedef" in head:
            refers = "".join(head[head.index("typedef") + 1 : -1])
            self.add(path, name, line, refers)  # an alias, as `using name = ...;`
            return self.skip_entity(i)
        function = self.tok(i) == "("
        local = anon or "static" in head
        if function:
            local = local or templated or "inline" in head or "constexpr" in head or "consteval" in head
        elif "extern" not in head:
            local = local or templated or "const" in head or "constexpr" in head or "inline" in head
        if local:
            self.add(path, name, line)
        else:
            self.add_external(path, name, line)
        return self.skip_entity(i)

    def skip_entity(self, i):
        """To the end of a declaration: its ';', or the body of a function."""
        function = False
        while i < len(self.t):
            x = self.tok(i)
            if x == ";":
                return i + 1
            if x == "}":
                return i
            if x == "=":
                function = False  # an initializer (or `= default`) goes on to its ';'
                i = self.skip_statement(i)
                return i
            if x == "(" and not function:
                function = True
                i = self.skip_group(i)
                continue
            if x in ("(", "[", "[["):
                i = self.skip_group(i)
                continue
            if x == "{":
                i = self.skip_group(i)
                if function:
                    return i  # the body of a function
                continue  # a braced initializer goes on to its ';'
            i += 1
        return i

    def skip_macro(self, i):
        """A macro's use with its arguments, and the body that may follow it."""
        i = self.skip_group(i)
        if self.tok(i) == "{":
            return self.skip_group(i)
        return i + 1 if self.tok(i) == ";" else i

    def class_like(self, i, head, path, anon, templated, line):
        key = self.tok(i)
        scoped = key == "enum" and self.tok(i + 1) in ("class", "struct")
        i += 2 if scoped else 1
        name = None
        words = 0  # the names after the key: one alone before ';' is a declaration of the class
        while i < len(self.t) and self.tok(i) not in ("{", ";", ":", "(", "="):
            x = self.tok(i)
            if x in ("[[", "("):
                i = self.skip_group(i)
                continue
            if x == "<" and name:
                return self.skip_entity(self.skip_angles(i))  # a specialisation
            if re.match(r"[A-Za-z_]\w*$", x) and x not in KEYWORDS:
                words += 1
                name = x if name is None else name
            elif x == "::":
                name = None  # qualified: a class declared elsewhere
                words = 2
            i += 1
        if self.tok(i) == ":" and key == "enum":
            while self.tok(i) not in ("{", ";", ""):
                i += 1
        elif self.tok(i) == ":":
            while self.tok(i) not in ("{", ";", ""):
                i = self.skip_angles(i) if self.tok(i) == "<" else i + 1
        if self.tok(i) == ";" and name and words == 1 and not ({"friend", "typedef"} & set(head)):
            self.add_external(path, name, line)  # `class Name;`: the name of a class defined elsewhere
        if self.tok(i) != "{":
            return self.skip_entity(i)  # a declaration only, or a variable of that type
        if name:
            self.add(path, name, line)
        body_end = self.skip_group(i)
        if key == "enum" and not scoped:
            j = i + 1
            expect_name = True
            while j < body_end - 1:
                x = self.tok(j)
                if expect_name and re.match(r"[A-Za-z_]\w*$", x):
                    self.add(path, x, self.t[j][1])
                    expect_name = False
                if x == ",":
                    expect_name = True
                if x in ("(", "{", "["):
                    j = self.skip_group(j)
                    continue
                j += 1
        # Declarators after the body: `} kCases[] = {...};`
        i = body_end
        if re.match(r"[A-Za-z_]\w*$", self.tok(i)) and self.tok(i) not in KEYWORDS:
            if anon or {"static", "const", "constexpr", "typedef"} & set(head):
                self.add(path, self.tok(i), self.t[i][1])
        return self.skip_entity(i)


def targets():
    """{target: [.cpp paths]} as the CMake files build them."""
    result = {}
    covered = set()
    calls = [
        ("src/CMakeLists.txt", "km_add_library", "src"),
        ("tests/CMakeLists.txt", "km_add_library", "src"),
        ("tests/CMakeLists.txt", "km_add_test", "tests"),
    ]
    for cmake, function, base in calls:
        if ROOT != REPOSITORY and not os.path.exists(os.path.join(ROOT, cmake)):
            continue  # a tree of the self-test's
        with open(os.path.join(ROOT, cmake), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for m in re.finditer(function + r"\(\s*(\w+)\s+DIRS\s+(.*?)\s+(?:DEPS|PCH|\))", text, re.DOTALL):
            files = []
            for d in m.group(2).split():
                folder = os.path.normpath(os.path.join(base, d))
                if not os.path.isdir(os.path.join(ROOT, folder)):
                    sys.exit(f"unity names: {cmake} names a folder {folder} that is not there")
                for f in sorted(os.listdir(os.path.join(ROOT, folder))):
                    if f.endswith(".cpp"):
                        files.append(os.path.join(folder, f))
            result[m.group(1)] = files
            covered.update(files)
    if len(result) < (10 if ROOT == REPOSITORY else 1):
        sys.exit("unity names: could not read the targets from the CMake files")
    tracked = subprocess.run(
        ["git", "ls-files", "--cached", "--others", "--exclude-standard", "--", "src", "tests"],
        cwd=ROOT,
        capture_output=True,
        text=True,
        check=True,
    ).stdout.split()
    for f in tracked:
        if f.endswith(".cpp") and f not in covered and os.path.exists(os.path.join(ROOT, f)):
            result.setdefault(os.path.dirname(f) + "/", []).append(f)
    return result


def header_has_literals(path, seen):
    if path in seen or not os.path.exists(os.path.join(ROOT, path)):
        return False
    seen.add(path)
    src = Source(path)
    if src.literal_directive:
        return True
    return any(header_has_literals(h, seen) for h in resolve(path, src.includes))


def resolve(path, includes):
    return [h for h in (resolve_one(path, inc) for inc in includes) if h]


def resolve_one(path, include):
    """The project's file that `#include "include"` in path reads, or None."""
    for base in (os.path.dirname(path), "src", "tests"):
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.exists(os.path.join(ROOT, candidate)):
            return candidate
    return None


def headers():
    found = []
    for folder in ("src", "tests"):
        for dirpath, _, files in os.walk(os.path.join(ROOT, folder)):
            found += [os.path.relpath(os.path.join(dirpath, f), ROOT) for f in files if f.endswith(".h")]
    return sorted(found)


def header_namespaces():
    """The names of the namespaces that headers open: code of other files may stand in them."""
    names = set()
    for h in headers():
        with open(os.path.join(ROOT, h), encoding="utf-8") as f:
            for m in re.finditer(r"\bnamespace\s+([\w:]+)\s*\{", f.read()):
                names.update(m.group(1).split("::"))
    return names


def literal_fault(path, src):
    """A file that uses a string literal operator without the directive that declares it."""
    if not src.literal_suffixes or src.literal_directive:
        return None
    if any(header_has_literals(h, set()) for h in resolve(path, src.includes)):
        return None
    literal = sorted(src.literal_suffixes)[0]
    return f"{path}: uses the literal {literal} without `using namespace Qt::StringLiterals;`"


class Headers:
    """The names the project's headers declare at namespace scope, and which headers a file reads."""

    def __init__(self):
        self.parsed = {}  # header -> (Source, Parser, {key: (line, refers)})
        self.closures = {}  # header -> the headers it reads, itself first

    def parse(self, header):
        if header not in self.parsed:
            src = Source(header)
            parser = Parser(src)
            names = {"#define " + name: (line, None) for name, line in src.left.items()}
            names.update({key: (line, None) for key, line in parser.external.items()})
            names.update(parser.names)
            self.parsed[header] = (src, parser, names)
        return self.parsed[header]

    def names(self, header):
        """Every name the header declares."""
        return self.parse(header)[2]

    def defined(self, header):
        """The names the header defines: inline functions, constants, classes, aliases, macros."""
        src, parser, _ = self.parse(header)
        return {**{"#define " + name: (line, None) for name, line in src.left.items()}, **parser.names}

    def closure(self, header):
        if header not in self.closures:
            self.closures[header] = [header]  # an include cycle stops here
            found = [header]
            for h in resolve(header, self.parse(header)[0].includes):
                found += [x for x in self.closure(h) if x not in found]
            self.closures[header] = found
        return self.closures[header]

    def read(self, path, src):
        """{header: the line of the file's #include that reads it}: the project's headers the
        file reads, directly or through another header."""
        found = {}
        for inc in src.includes:
            h = resolve_one(path, inc)
            for x in self.closure(h) if h else []:
                found.setdefault(x, src.include_lines[inc])
        return found

    def brought(self, path, src):
        """{key: (header, line, refers, include line)}: what the headers the file reads declare."""
        result = {}
        for header, include_line in self.read(path, src).items():
            for key, (line, refers) in self.names(header).items():
                result.setdefault(key, (header, line, refers, include_line))
        return result


def same_alias(a, b):
    return a is not None and a == b


def target_faults(target, files, shared_namespaces, reader):
    """The names two files of one target keep, or that one keeps and another file sees."""
    faults = []
    owners = {}  # key -> [(file, line, refers)]
    parsed = [(f, Source(f)) for f in files]
    parsed = [(f, src, Parser(src), reader.brought(f, src)) for f, src in parsed]
    openers = {}  # namespace path -> the files that open it
    for f, _, parser, _ in parsed:
        for path in parser.opened:
            openers.setdefault(path, set()).add(f)
    for f, src, parser, _ in parsed:
        for name, line in src.left.items():
            parser.names.setdefault("#define " + name, (line, None))
        for key, (line, refers) in parser.names.items():
            owners.setdefault(key, []).append((f, line, refers))
        for line, ns, path in parser.directives:
            own = path and path[-1] not in shared_namespaces and openers.get(path) == {f}
            if not own and not LITERAL_NAMESPACES.match(ns):
                faults.append(
                    f"{f}:{line}: `using namespace {ns};` reaches the files after it "
                    "(put it in a function or in a namespace of this file's own)"
                )
        fault = literal_fault(f, src)
        if fault:
            faults.append(fault)
    for key, where in sorted(owners.items()):
        if len(where) < 2:
            continue
        refers = {r for _, _, r in where}
        if len(refers) == 1 and None not in refers:
            continue  # the same alias or using-declaration, which may be repeated
        places = " and ".join(f"{f}:{line}" for f, line, _ in where)
        faults.append(f"{key} is kept by {places}, both in {target}")
    # A name one file keeps meets, in a batch, what another file of the target declares with
    # linkage (a function, a variable, a class) and what the headers another file reads declare.
    # What the file's own headers declare too it already meets alone.
    for f, _, parser, brought in parsed:
        for key, (line, refers) in sorted(parser.names.items()):
            if key in brought:
                continue
            for g, _, other, other_brought in parsed:
                if g == f:
                    continue
                if key in other.external and key not in other_brought:
                    faults.append(
                        f"{key} is kept by {f}:{line} and declared with linkage by {g}:{other.external[key]}, "
                        f"both in {target}"
                    )
                    break
                if key in other_brought and not same_alias(refers, other_brought[key][2]):
                    header, hline, _, include_line = other_brought[key]
                    faults.append(
                        f"{key} is kept by {f}:{line} and declared by {header}:{hline}, "
                        f"which {g}:{include_line} includes, both in {target}"
                    )
                    break
    # Two headers that define one name, each read by a file of the target that does not read the
    # other: in a batch that holds both files the two definitions meet.
    reads = {f: reader.read(f, src) for f, src, _, _ in parsed}
    readers = {}  # header -> {file of the target that reads it: the line of its #include}
    for f, _, _, _ in parsed:
        for h, include_line in reads[f].items():
            readers.setdefault(h, {})[f] = include_line
    definers = {}  # key -> [(header, line, refers)]
    for h in sorted(readers):
        for key, (line, refers) in reader.defined(h).items():
            definers.setdefault(key, []).append((h, line, refers))
    for key, defs in sorted(definers.items()):
        for k, (h1, line1, refers1) in enumerate(defs):
            for h2, line2, refers2 in defs[k + 1 :]:
                if same_alias(refers1, refers2) or readers[h1].keys() & readers[h2].keys():
                    continue  # a file that reads both compiles alone with both
                f1, f2 = min(readers[h1]), min(readers[h2])
                faults.append(
                    f"{key} is declared by {h1}:{line1}, which {f1}:{readers[h1][f1]} includes, and by "
                    f"{h2}:{line2}, which {f2}:{readers[h2][f2]} includes, both in {target}"
                )
    faults += macro_faults(target, parsed, reads, readers, reader)
    faults += header_directive_faults(target, parsed, reads, readers, reader)
    return faults


def first_meeting(name, function, g, src, heard, reader):
    """Where file g (with src), or a header it reads among heard ({header: include line}), first
    names what a macro of that name would replace: any use, or for a macro that takes arguments
    a call. Returns (the line in g where it happens, the place), or None."""
    found = []
    uses = src.uses(function)
    if name in uses:
        found.append((uses[name], f"{g}:{uses[name]}"))
    for h, include_line in heard.items():
        uses = reader.parse(h)[0].uses(function)
        if name in uses:
            found.append((include_line, f"{h}:{uses[name]}, which {g}:{include_line} includes"))
    return min(found) if found else None


def macro_faults(target, parsed, reads, readers, reader):
    """A macro a file leaves defined, itself or through a header, reaches the files after it in a
    batch: a name there that the macro replaces breaks the build, or quietly changes its meaning.
    A file that names it, or a header it reads that the macro's file does not, meets it. What
    both read was read before, and a macro undefined where its file ends reaches nothing."""
    faults = []
    origins = []  # (the macros, the header or None, {the files that have them: include line})
    for f, src, _, _ in parsed:
        origins.append((src, None, {f: None}))
    for h in sorted(readers):
        origins.append((reader.parse(h)[0], h, readers[h]))
    for src, header, havers in origins:
        for name, line in sorted(src.left.items()):
            key = "#define " + name
            fault = None
            for g, other, parser, brought in parsed:
                if g in havers or key in parser.names or key in brought:
                    continue  # it has the macro alone, or defines one of that name (a clash above)
                for f in sorted(havers):
                    heard = {h: n for h, n in reads[g].items() if h not in reads[f]}
                    meeting = first_meeting(name, name in src.function_macros, g, other, heard, reader)
                    if meeting:
                        if header:
                            origin = f"is declared by {header}:{line}, which {f}:{havers[f]} includes,"
                        else:
                            origin = f"is kept by {f}:{line}"
                        fault = f"{key} {origin} and meets that name at {meeting[1]}, both in {target}"
                        break
                if fault:
                    break
            if fault:
                faults.append(fault + ("" if header else " (#undef it where the file ends)"))
    return faults


def header_directive_faults(target, parsed, reads, readers, reader):
    """A using-directive of a header outside functions reaches, in a batch, the files after the
    one that includes it: at file scope every file, in a namespace the files whose code stands
    in that namespace. A file that reads the header has it alone."""
    faults = []
    for h in sorted(readers):
        for line, ns, path in reader.parse(h)[1].directives:
            if LITERAL_NAMESPACES.match(ns):
                continue
            reached = None
            for g, _, parser, _ in parsed:
                if g in readers[h]:
                    continue
                for f in sorted(readers[h]):
                    heard = [x for x in reads[g] if x not in reads[f]]
                    if not path or path in parser.opened or any(path in reader.parse(x)[1].opened for x in heard):
                        reached = (f, g)
                        break
                if reached:
                    break
            if reached:
                f, g = reached
                where = "at file scope" if not path else "in namespace " + "::".join(path)
                faults.append(
                    f"{h}:{line}: `using namespace {ns};` {where} reaches the files after the one that includes it: "
                    f"{f}:{readers[h][f]} includes it and {g} does not, both in {target} "
                    "(put it in a function or in a namespace of the header's own)"
                )
    return faults


def main():
    global ROOT
    args = sys.argv[1:]
    if args[:1] == ["--root"] and len(args) == 2:
        ROOT = os.path.abspath(args[1])  # a tree of its own (the script's self-test)
    elif args:
        sys.exit("usage: check-unity-names.py [--root FOLDER]")
    faults = []
    shared_namespaces = header_namespaces()
    reader = Headers()
    for target, files in sorted(targets().items()):
        faults += target_faults(target, files, shared_namespaces, reader)
    for h in headers():
        fault = literal_fault(h, Source(h))
        if fault:
            faults.append(fault)
    for fault in faults:
        print("unity names: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
