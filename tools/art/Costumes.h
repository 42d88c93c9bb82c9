#pragma once

#include <cairo.h>

#include <string>

#include "Paint.h"

// The avatar's costumes: one design per set, each drawing its hat, its face
// piece (a mask, or a hood worn over the head and under the hat) and its
// shirt in the set's three colours. Pieces are drawn in the large figure's
// units, in the frames the outfit scenes place them in:
// - hat 120 x 80: the head is a circle of radius 60 about (60, 118);
// - mask 90 x 56: the eyes sit at (30, 27) and (60, 27), 12 by 15 across;
// - hood 150 x 150: the head is a circle of radius 60 about (75, 75);
// - shirt 165 x 74: the trunk spans (34, 4) to (132, 66), the arms are
//   circles of radius 13 about (24, 28) and (142, 28).
namespace Art
{
// What a set looks like: its design and its palette.
struct CostumeLook
{
    std::string design;
    Colour main, accent, detail;
};

// The face kind a design draws, "mask" or "hood"; empty when no design has that name.
std::string CostumeFaceKind(const std::string& design);
// The designs' names, for messages.
std::string CostumeDesigns();

// Draws one piece (kind hat, mask, hood or shirt) of the look. A small piece
// gets bolder edges and leaves out the fine detail that would not read.
void DrawCostumePiece(cairo_t* cr, const CostumeLook& look, const std::string& kind, bool small);

// Shapes the figure and its costumes share.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// The rim of a shape of that colour: darker, or lighter for a dark shape.
Colour EdgeOf(const Colour& c);
// Fills the current path from a lighter top-left to a darker bottom-right
// over the box and strokes its rim (EdgeOf) at the given width.
void ShadedFill(cairo_t* cr, const Colour& c, double x0, double y0, double x1, double y1, double edge = 3);
} // namespace Art
