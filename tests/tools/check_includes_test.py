#!/usr/bin/env python3
"""Tests of tools/check_includes.py on small trees of its own."""
import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SPEC = importlib.util.spec_from_file_location(
    "check_includes", os.path.join(HERE, "..", "..", "tools", "check_includes.py"))
check_includes = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(check_includes)


class CheckIncludesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.saved = dict(check_includes.KNOWN_EXCEPTIONS)
        check_includes.KNOWN_EXCEPTIONS.clear()

    def tearDown(self):
        check_includes.KNOWN_EXCEPTIONS.clear()
        check_includes.KNOWN_EXCEPTIONS.update(self.saved)
        self.tmp.cleanup()

    def write(self, path, *includes):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write("".join(f"#include {i}\n" for i in includes) + "int x;\n")

    def violations(self):
        return check_includes.check(self.root)[0]

    def test_allowed_arrows_pass(self):
        self.write("coord/projections/a.cpp", '"coord/core/base/qo_a.h"',
                   '"coord/linetype/qo_l.h"', "<cmath>")
        self.write("binding/b.cpp", '"postgres.h"', '"utils/builtins.h"',
                   '"shape/model/tq_shape.h"', '"coord/db/factory/qo_factory.h"')
        self.write("tests/coord/x_test.cpp", '"coord/horizons/qo_hzn_common.h"', '"fixture.h"')
        self.assertEqual(self.violations(), [])

    def test_cases_that_fail(self):
        cases = [
            ("coord/core/model/a.cpp", '"coord/text/qo_textforms.h"',
             "may not include coord/text"),
            ("coord/core/base/a.cpp", '"coord/core/model/qo_object.h"',
             "may not include coord/core/model"),
            ("coord/text/wkt2/a.cpp", '"coord/text/wkt1/qo_w.h"',
             "may not include coord/text/wkt1"),
            ("coord/methods/a.cpp", '"coord/projections/qo_prj_valid.h"',
             "may not include coord/projections"),
            ("binding/a.cpp", '"geometry/tq_overlay.h"', "may not include geometry"),
            ("shape/model/a.cpp", '"coord/horizons/qo_hzn_common.h"', "internal to the coord"),
            ("coord/db/backends/a.cpp", '"fmgr.h"', "server header"),
            ("geometry/a.cpp", "<utils/elog.h>", "server header"),
        ]
        for path, include, message in cases:
            with self.subTest(path=path, include=include):
                self.tmp.cleanup()
                os.makedirs(self.root)
                self.write(path, include)
                found = self.violations()
                self.assertEqual(len(found), 1, found)
                self.assertIn(message, found[0])

    def test_known_exception_passes_only_where_listed(self):
        check_includes.KNOWN_EXCEPTIONS[("coord/core/math/a.cpp",
                                         "coord/linetype/qo_l.h")] = "why"
        self.write("coord/core/math/a.cpp", '"coord/linetype/qo_l.h"')
        self.assertEqual(self.violations(), [])
        self.write("coord/core/math/b.cpp", '"coord/linetype/qo_l.h"')
        self.assertEqual(len(self.violations()), 1)

    def test_stale_exception_fails(self):
        check_includes.KNOWN_EXCEPTIONS[("coord/core/math/a.cpp",
                                         "coord/linetype/qo_l.h")] = "why"
        self.write("coord/core/math/a.cpp", '"coord/core/base/qo_a.h"')
        found = self.violations()
        self.assertEqual(len(found), 1)
        self.assertIn("no longer occurs", found[0])

    def test_the_tree_passes(self):
        check_includes.KNOWN_EXCEPTIONS.update(self.saved)
        self.assertEqual(check_includes.check(os.path.join(HERE, "..", ".."))[0], [])


if __name__ == "__main__":
    sys.exit(unittest.main())
