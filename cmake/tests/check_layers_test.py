"""The layering check on small trees: forbidden edges fail it, allowed ones and rows of
modules that do not exist yet do not."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), '..', 'check_layers.py')
TABLE = """\
platform/kernel:
platform/kernel/testing: platform/kernel
molbawin/include:
molbawin/src: molbawin/include platform/kernel
parlino/engine: molbawin/include platform/kernel
parlino/ui: parlino/engine platform/ui
tools/dictbuild: platform/kernel
"""


def run(files):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'cmake'))
        with open(os.path.join(root, 'cmake', 'layers.txt'), 'w') as table:
            table.write(TABLE)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as source:
                source.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayersTest(unittest.TestCase):
    def test_forbidden_edges_fail(self):
        cases = {
            'a tools/ header': '#include "tools/dictbuild/data_set_check.h"\n',
            'a MOLBAWIN internal header': '#include "molbawin/src/node.h"\n',
            'a test double': '#include "platform/kernel/testing/fault_injecting_file_services.h"\n',
        }
        for what, include in cases.items():
            code, out = run({'parlino/engine/engine.cpp': include})
            self.assertEqual(1, code, what)
            self.assertIn('parlino/engine/engine.cpp: includes', out, what)

    def test_allowed_edges_pass(self):
        code, out = run({
            'parlino/engine/engine.cpp': '#include "molbawin/include/molbawin.h"\n#include "platform/kernel/clock.h"\n',
            'parlino/engine/tests/engine_test.cpp': '#include "testing/temp_dir.h"\n'
                                                    '#include "platform/kernel/testing/fixed_clock.h"\n',
            'molbawin/src/node.cpp': '#include "molbawin/src/node.h"\n#include <vector>\n',
        })
        self.assertEqual(0, code, out)

    def test_rows_of_modules_yet_to_come_are_skipped(self):
        # parlino/ui has a row but no directory; tools/parlino has a directory but no row.
        code, out = run({'tools/parlino/main.cpp': '#include "molbawin/src/node.h"\n'})
        self.assertEqual(0, code, out)


if __name__ == '__main__':
    unittest.main()
