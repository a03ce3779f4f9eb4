"""Fails when a file includes a header of a module that its row in cmake/layers.txt does not
let it use. usage: check_layers.py SOURCE_DIR [TABLE]"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.c')
# What every test directory may use besides its module's own uses.
TEST_SUPPORT = {'testing', 'platform/kernel/testing'}


def read_table(path):
    uses = {}
    with open(path, encoding='utf-8') as table:
        for line in table:
            line = line.split('#', 1)[0].strip()
            if line:
                module, _, allowed = line.partition(':')
                uses[module.strip()] = allowed.split()
    return uses


def owner(path, modules):
    """The longest row (a directory or a file) that contains path, or None."""
    best = None
    for module in modules:
        if (path == module or path.startswith(module + '/')) and (best is None or len(module) > len(best)):
            best = module
    return best


def permitted(path, module, uses):
    """The rows (and single headers) a file of module may include from; None for any."""
    if '*' in uses[module]:
        return None
    allowed = set(uses[module]) | {module}
    parts = path.split('/')
    if 'tests' in parts:
        tests_row = '/'.join(parts[:parts.index('tests') + 1])
        parent = owner(tests_row.rsplit('/', 1)[0], uses)
        allowed |= TEST_SUPPORT | set(uses.get(tests_row, []))
        if parent is not None:
            allowed |= set(uses[parent]) | {parent}
    return allowed


def forbidden_includes(source_dir, path, module, uses):
    with open(os.path.join(source_dir, path), encoding='utf-8', errors='replace') as source:
        text = source.read()
    allowed = permitted(path, module, uses)
    if allowed is None:
        return []
    # Entries that are no row of their own grant single headers inside a row.
    headers = [a for a in allowed if a not in uses]
    problems = []
    for included in INCLUDE.findall(text):
        target = owner(included, uses.keys())
        if target is None or target in allowed or included in headers:
            continue
        problems.append(f'{path}: includes "{included}" of {target}, which {module} may not use')
    return problems


def main():
    source_dir = sys.argv[1]
    uses = read_table(sys.argv[2] if len(sys.argv) > 2 else os.path.join(source_dir, 'cmake', 'layers.txt'))
    present = [m for m in uses if os.path.isdir(os.path.join(source_dir, m))]
    problems = []
    for module in sorted(present):
        for directory, _, files in os.walk(os.path.join(source_dir, module)):
            for name in sorted(files):
                path = os.path.relpath(os.path.join(directory, name), source_dir)
                if name.endswith(SOURCE_SUFFIXES) and owner(path, present) == module:
                    problems += forbidden_includes(source_dir, path, module, uses)
    for problem in problems:
        print(problem)
    print(f'{len(problems)} forbidden include(s)' if problems else 'layers: no forbidden include')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
