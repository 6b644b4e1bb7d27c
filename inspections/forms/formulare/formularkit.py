# The pieces the page templates of the paper forms are written from: the printed blank form (mm) and
# the input controls over its boxes (px at 96 dpi), each naming the value it shows as "DataSet.Field".
import os
from xml.sax.saxutils import escape

PX = 96/25.4


class Formular:
    def __init__(self, lookups=()):
        self.memos, self.shapes, self.controls = [], [], []
        self.n = 0
        self.group = 0
        # The boxes that offer a list of their records: lookup edits the page binds to its sources.
        self.lookups = set(lookups)

    def nm(self, p):
        self.n += 1
        return f"{p}{self.n}"

    def text(self, x, y, w, t, size=8, bold=False, h=4.5):
        self.memos.append(f'   <memo name="{self.nm("T")}" x="{x:.2f}" y="{y:.2f}" w="{w:.2f}" h="{h:.2f}" font="DejaVu Sans,{size}{",bold" if bold else ""}">{escape(t)}</memo>')

    def box(self, x, y, w, h=5.5):
        self.shapes.append(f'   <shape name="{self.nm("K")}" shape="rect" x="{x:.2f}" y="{y:.2f}" w="{w:.2f}" h="{h:.2f}" frame="#000000" frameWidth="0.3"/>')

    def line(self, x, y, w):
        self.shapes.append(f'   <line name="{self.nm("L")}" x="{x:.2f}" y="{y:.2f}" w="{w}" h="0" frame="#000000" frameWidth="0.3"/>')

    def ctl(self, cls, name, x, y, w, h, bind, tab=None, prop="Text", extra=()):
        px = lambda v: round(v*PX)
        s = [f'  <control class="{cls}" name="{name}" x="{px(x)+1}" y="{px(y)+1}" w="{px(w)-2}" h="{px(h)-1}">',
             f'   <property name="{prop}" value="{escape(bind)}"/>']
        if tab is not None: s.append(f'   <property name="TabOrder" value="{tab}"/>')
        for k, v in extra: s.append(f'   <property name="{k}" value="{escape(v)}"/>')
        s.append('  </control>')
        self.controls.append("\n".join(s))

    def edit(self, name, x, y, w, bind, tab, label=None, lw=38, extra=()):
        if label: self.text(x, y+0.6, lw, label); x += lw
        self.box(x, y, w)
        self.ctl("combobox" if name in self.lookups else "edit", name, x, y, w, 5.5, bind, tab, extra=extra)

    def date(self, name, x, y, w, bind, tab, label=None, lw=38):
        if label: self.text(x, y+0.6, lw, label); x += lw
        self.box(x, y, w); self.ctl("TZPDateEdit", name, x, y, w, 5.5, bind, tab, prop="Caption")

    def show(self, name, x, y, w, bind, label=None, lw=38):
        if label: self.text(x, y+0.6, lw, label); x += lw
        self.box(x, y, w); self.ctl("label", name, x, y, w, 5.5, bind, None, prop="Caption")

    def check(self, name, x, y, bind, value, group, tab, label, lw=None, size=8):
        self.box(x, y+0.5, 3.5, 3.5)
        self.ctl("TPCheck", name, x-0.3, y+0.2, 4.1, 4.1, bind, tab, prop="Caption",
                 extra=(("ValueChecked", value), ("ValueUnchecked", ""), ("GroupIndex", str(group))))
        self.text(x+5, y+0.2, lw or (22 if len(label) < 10 else 40), label, size)

    def choice(self, names, x, y, bind, values, labels, tabs, dx=28, lw=None):
        self.group += 1
        for i, (nme, v, l) in enumerate(zip(names, values, labels)):
            self.check(nme, x+i*dx, y, bind, v, self.group, tabs[i], l, lw)

    def yesno(self, base, x, y, bind, label, tab):
        self.text(x, y+0.2, 54, label)
        self.group += 1
        self.check(f"PC{base}Ja", x+55, y, bind, "J", self.group, tab, "ja")
        self.check(f"PC{base}Nein", x+70, y, bind, "N", self.group, tab+1, "nein")

    def vline(self, x, y, h):
        self.shapes.append(f'   <line name="{self.nm("L")}" x="{x:.2f}" y="{y:.2f}" w="0" h="{h:.2f}" frame="#000000" frameWidth="0.3"/>')

    # size: (width, height) in mm of a sheet that is not A4.
    def write(self, path, name, comment, caption, size=None):
        paper = f'paper="custom" width="{size[0]:.2f}" height="{size[1]:.2f}"' if size else 'paper="A4"'
        height = f"{size[1] - 1:.2f}" if size else "290"
        out = ['<?xml version="1.0" encoding="UTF-8"?>',
               f'<!-- {comment}',
               '     Each control names the value it shows as "DataSet.Field" and carries its tab order. -->',
               f'<report xmlns="urn:reportkit:1" name="{name}" doublePass="false">',
               f' <page name="Formular" {paper} margins="0,0,0,0">',
               f'  <band kind="reportTitle" name="Vordruck" height="{height}">'] + self.memos + self.shapes + [
               '  </band>', ' </page>', f' <dialogPage name="Seite1" caption="{escape(caption)}">'] + self.controls + [
               ' </dialogPage>', '</report>', '']
        open(os.path.join(os.path.dirname(os.path.abspath(__file__)), path), "w").write("\n".join(out))
