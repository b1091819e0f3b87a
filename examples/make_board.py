# Writes board.dxf, the demonstration board: python3 make_board.py [OUT]. Needs ezdxf
# (Debian's python3-ezdxf). The drawing is kept in the repository; run this only to change it.
#
# A 60 x 40 mm board: an outline of lines and arcs, wide traces (LWPOLYLINEs with widths and
# bulges, one tapered), round pads, a part placed twice through a block (the second mirrored),
# and layer names in Cyrillic, stored in the drawing's code page ANSI_1251.
import sys
import ezdxf

doc = ezdxf.new('R2000')
doc.header['$INSUNITS'] = 4  # millimetres
doc.encoding = 'cp1251'  # written as $DWGCODEPAGE ANSI_1251
msp = doc.modelspace()

OUTLINE, COPPER, PADS, SILK = 'Контур', 'Медь', 'Площадки', 'Маркировка'
for name, colour in ((OUTLINE, 7), (COPPER, 1), (PADS, 3), (SILK, 4)):
    doc.layers.add(name, color=colour)

# The outline: a 60 x 40 rectangle with corners rounded at radius 3.
r, w, h = 3, 60, 40
outline = {'layer': OUTLINE}
msp.add_line((r, 0), (w - r, 0), dxfattribs=outline)
msp.add_line((w, r), (w, h - r), dxfattribs=outline)
msp.add_line((w - r, h), (r, h), dxfattribs=outline)
msp.add_line((0, h - r), (0, r), dxfattribs=outline)
for (cx, cy), start in (((w - r, r), 270), ((w - r, h - r), 0), ((r, h - r), 90), ((r, r), 180)):
    msp.add_arc((cx, cy), r, start, start + 90, dxfattribs=outline)

# Traces: x, y, start width, end width, bulge.
copper = {'layer': COPPER}
msp.add_lwpolyline([(8, 8, 0.6, 0.6, 0), (20, 8, 0.6, 0.6, 0.4), (28, 14, 0.6, 0.6, 0),
                    (28, 30, 0.6, 0.6, 0)], format='xyseb', dxfattribs=copper)
msp.add_lwpolyline([(8, 32, 1.2, 0.4, 0), (20, 32, 0.4, 0.4, -0.5), (34, 32, 0.4, 0.4, 0)],
                   format='xyseb', dxfattribs=copper)
msp.add_lwpolyline([(40, 6, 0.8, 0.8, 0), (52, 6, 0.8, 0.8, 0), (52, 12, 0.8, 0.8, 0),
                    (40, 12, 0.8, 0.8, 0)], format='xyseb', close=True, dxfattribs=copper)

# Pads at the trace ends.
for x, y in ((8, 8), (28, 30), (8, 32), (34, 32)):
    msp.add_circle((x, y), 1.0, dxfattribs={'layer': PADS})

# A part: its silkscreen frame and pads, placed as is and mirrored about its own y axis.
part = doc.blocks.new('PART')
part.add_lwpolyline([(-4, -3), (4, -3), (4, 3), (-4, 3)], close=True,
                    dxfattribs={'layer': SILK, 'const_width': 0.15})
part.add_arc((-4, 0), 1, 270, 90, dxfattribs={'layer': SILK})
for x in (-2.5, 0, 2.5):
    part.add_circle((x, -2), 0.5, dxfattribs={'layer': PADS})
msp.add_blockref('PART', (44, 24))
msp.add_blockref('PART', (44, 34), dxfattribs={'xscale': -1})

doc.saveas(sys.argv[1] if len(sys.argv) > 1 else 'board.dxf')
