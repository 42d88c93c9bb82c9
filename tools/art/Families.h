#pragma once

#include <string>

#include "ArtDescription.h"
#include "Paint.h"

// The families of pictures the tool draws. Each lays out a picture element of
// a description (the files, frame sizes and grids it makes) and draws it.
namespace Art
{
struct Family
{
    const char* name;
    // Fills picture.outputs from the element; throws Error on bad values.
    void (*layout)(const Description& description, Picture& picture);
    // Writes every output of the picture below dataFolder.
    void (*draw)(const Description& description, const Picture& picture, const std::string& dataFolder);
};

// The family of an element name, or null.
const Family* FindFamily(const std::string& name);
// Elements that pictures refer to (palettes, block tables) rather than pictures.
bool IsHelperElement(const std::string& name);

// A plain block of the board's soft style, size pixels square at cr's origin,
// with its glyph (none when empty): for pictures that show the blocks outside a block sheet.
void DrawPlainBlock(cairo_t* cr, double size, const Colour& colour, const std::string& glyph);

// Draws every picture of the description into the data folder.
void DrawDescription(const Description& description, const std::string& dataFolder);

// The families, one file each.
extern const Family g_Blocks;
extern const Family g_Overlay;
extern const Family g_Panel;
extern const Family g_Button;
extern const Family g_Switch;
extern const Family g_Icons;
extern const Family g_Background;
extern const Family g_Splash;
extern const Family g_Outline;
extern const Family g_Plate;
extern const Family g_Boss;
extern const Family g_Cards;
extern const Family g_Shade;
extern const Family g_Avatar;
extern const Family g_Wedge;
extern const Family g_Disc;
extern const Family g_Labels;
extern const Family g_Badge;
extern const Family g_AppIcon;
} // namespace Art
