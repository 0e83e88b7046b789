"""The program driven from another process over the Automation channel.

A Python client (the standard library only, plexa_channel.py) starts the
program headless with "/Automation" and works as another program would:
Documents.Add(""), two boxes and a connector (drawn on the page, and
dropped from a stencil made with the program's own writers by Page.Drop),
both ends of the connector glued to the boxes (a dropped connector's by
Cell.GlueTo to the boxes' PinX, a drawn line's by GlueToPos), cells set by formula,
SaveAs, Close, Documents.Open; every formula and ResultIU reads back as
written and Connects names both boxes; then Quit ends the program.

    acceptance_test.py <plexa32> <plexa_test_stencil>
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plexa_channel as pc  # noqa: E402

PROGRAM = STENCIL_MAKER = None


class Acceptance(unittest.TestCase):
    def setUp(self):
        # Short paths: the socket's name must fit a socket address.
        self.root = tempfile.mkdtemp(prefix="pxa-", dir="/tmp")
        for d in ("windir", "run", "tmp"):
            os.makedirs(os.path.join(self.root, d))
        self.saved_env = dict(os.environ)
        os.environ.update(PLEXA_BACKEND="headless", PLEXA_WINDIR=os.path.join(self.root, "windir"),
                          XDG_RUNTIME_DIR=os.path.join(self.root, "run"), TMPDIR=os.path.join(self.root, "tmp"))
        os.environ.pop("DISPLAY", None)
        os.environ.pop("WAYLAND_DISPLAY", None)
        self.process = None

    def tearDown(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.environ.clear()
        os.environ.update(self.saved_env)
        shutil.rmtree(self.root, ignore_errors=True)

    def start(self):
        app, self.process = pc.start(PROGRAM, env=dict(os.environ))
        return app

    def quit(self, app):
        app.call("Quit")
        self.assertEqual(self.process.wait(timeout=60), 0)

    def test_application_members_and_a_disabled_command(self):
        app = self.start()
        self.assertIsInstance(app.get("Version"), str)
        self.assertTrue(app.get("Version"))
        self.assertIs(app.get("ScreenUpdating"), True)
        app.put("ScreenUpdating", False)
        self.assertIs(app.get("ScreenUpdating"), False)
        app.put("ScreenUpdating", True)
        # Paste with nothing open is not available: the exception's wCode says so.
        with self.assertRaises(pc.ChannelError) as raised:
            app.call("DoCmd", 1028)
        self.assertEqual(raised.exception.hresult, pc.DISP_E_EXCEPTION)
        self.assertEqual(raised.exception.wcode, 4159)
        self.quit(app)

    def make_stencil(self):
        path = os.path.join(self.root, "parts.pxs")
        subprocess.run([STENCIL_MAKER, path], check=True, env=dict(os.environ),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def glue_save_and_read_back(self, documents, drawing, left, right, line, glue):
        """Glues the line's ends to the boxes (glue(end cell, box)), sets cells
        by formula, saves, closes and opens the drawing again: everything
        reads back as written."""
        glue(line.get("Cells", "BeginX"), left)
        glue(line.get("Cells", "EndX"), right)
        formulas = {
            (0, "Width"): "1.5 in", (0, "Height"): "0.75 in", (1, "Width"): "Sheet.1!Width*2",
            (1, "Angle"): "30 deg", (0, "LineWeight"): "0.02 in",
        }
        shapes = [left, right]
        for (which, cell), formula in formulas.items():
            shapes[which].get("Cells", cell).put("Formula", formula)
        names = [s.get("Name") for s in (left, right, line)]
        written = {k: (shapes[k[0]].get("Cells", k[1]).get("Formula"), shapes[k[0]].get("Cells", k[1]).get("ResultIU"))
                   for k in formulas}
        self.assertEqual(written[(0, "Width")][1], 1.5)
        self.assertAlmostEqual(written[(1, "Width")][1], 3.0)

        path = os.path.join(self.root, "glued.pxd")
        self.assertEqual(drawing.call("SaveAs", path), 0)
        drawing.call("Close")
        opened = documents.call("Open", path)
        again = opened.get("Pages").get("Item", 1).get("Shapes")
        by_name = {}
        for i in range(1, again.get("Count") + 1):
            s = again.get("Item", i)
            by_name[s.get("Name")] = s
        self.assertTrue(set(names) <= set(by_name), (names, list(by_name)))
        for (which, cell), (formula, result) in written.items():
            c = by_name[names[which]].get("Cells", cell)
            self.assertEqual(c.get("Formula"), formula, cell)
            self.assertAlmostEqual(c.get("ResultIU"), result, places=9, msg=cell)
        connects = by_name[names[2]].get("Connects")
        glued_to = sorted(connects.get("Item", i).get("ToSheet").get("Name")
                          for i in range(1, connects.get("Count") + 1))
        self.assertEqual(glued_to, sorted(names[:2]))
        opened.call("Close")

    def test_a_drawing_of_drawn_shapes_glued_saved_and_opened_again(self):
        app = self.start()
        documents = app.get("Documents")
        drawing = documents.call("Add", "")
        page = drawing.get("Pages").get("Item", 1)
        left = page.call("DrawRectangle", 1.0, 4.0, 2.0, 5.0)
        right = page.call("DrawRectangle", 5.0, 4.0, 6.0, 5.0)
        line = page.call("DrawLine", 2.0, 2.0, 5.0, 2.0)
        # A drawn line has no walking glue: its ends go to the boxes' centres.
        self.glue_save_and_read_back(documents, drawing, left, right, line,
                                     lambda end, box: end.call("GlueToPos", box, 0.5, 0.5))
        self.quit(app)

    def test_a_drawing_dropped_from_a_stencil_glued_saved_and_opened_again(self):
        stencil_path = self.make_stencil()
        app = self.start()
        documents = app.get("Documents")
        drawing = documents.call("Add", "")
        stencil = documents.call("Open", stencil_path)
        masters = stencil.get("Masters")
        self.assertEqual(masters.get("Count"), 2)
        box, connector = masters.get("Item", "Box"), masters.get("Item", "Connector")
        page = drawing.get("Pages").get("Item", 1)
        left = page.call("Drop", box, 2.0, 5.0)
        right = page.call("Drop", box, 6.0, 5.0)
        line = page.call("Drop", connector, 4.0, 3.0)
        for shape, master, x in ((left, "Box", 2.0), (right, "Box", 6.0), (line, "Connector", 4.0)):
            self.assertEqual(shape.get("Master").get("Name"), master)
            self.assertAlmostEqual(shape.get("Cells", "PinX").get("ResultIU"), x)
        # The connector's ends glued to the boxes as wholes (their PinX): each
        # end follows its box.
        self.glue_save_and_read_back(documents, drawing, left, right, line,
                                     lambda end, box: end.call("GlueTo", box.get("Cells", "PinX")))
        stencil.call("Close")
        self.quit(app)


if __name__ == "__main__":
    PROGRAM, STENCIL_MAKER = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
