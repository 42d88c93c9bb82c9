/*
 * Gives a name to the words that property nodes, XML stores, Lua tables, text mark-up and script
 * animations use, so that the code reading a word and the code writing it share one spelling. Each
 * constant is a compile-time pointer to a null-terminated string, and inline makes it one object
 * for all the sources that include the header. Several names hold equal text because one word
 * serves in different places, so compare the text and not the pointers. A constant with a "|" is a
 * list of spellings to look up, not a key that can be written. The reopened blocks are one
 * namespace, so a name must be unique in the whole header.
 */
#pragma once

// Key words of property files and Lua tables. They are part of the data format:
// change none of them without changing every store and script that uses it.
namespace TZ2
{
// Anchor positions.
inline constexpr const char* PROP_VAL_TOP_LEFT = "topleft";
inline constexpr const char* PROP_VAL_TOP = "top";
// Corner words put the vertical part first and have no separator: "topright", not "righttop" or
// "top_right".
inline constexpr const char* PROP_VAL_TOP_RIGHT = "topright";
inline constexpr const char* PROP_VAL_LEFT = "left";
// The nine words form a grid of three by three: corners join two words, the middle of a side has
// that side's word alone, and this is the middle of the grid.
inline constexpr const char* PROP_VAL_CENTER = "center";
inline constexpr const char* PROP_VAL_RIGHT = "right";
inline constexpr const char* PROP_VAL_BOTTOM_LEFT = "bottomleft";
inline constexpr const char* PROP_VAL_BOTTOM = "bottom";
inline constexpr const char* PROP_VAL_BOTTOM_RIGHT = "bottomright";

// Easing kinds of timed steps.
inline constexpr const char* PROP_VAL_LINEAR = "linear";
inline constexpr const char* PROP_VAL_EASE_IN_OUT = "easeInOut";
// Compare whole words: "easeIn" is also the beginning of "easeInOut" and "easeInOvershoot", so a
// prefix test would take either of them for this kind.
inline constexpr const char* PROP_VAL_EASE_IN = "easeIn";
inline constexpr const char* PROP_VAL_EASE_OUT = "easeOut";
inline constexpr const char* PROP_VAL_BOUNCE_BACK = "bounceBack";
inline constexpr const char* PROP_VAL_OVERSHOOT = "overshoot";
// Joins the words of two other kinds but is a value of its own; a search for "overshoot" inside
// the text would miss it, because the O is a capital here.
inline constexpr const char* PROP_VAL_BOUNCE_BACK_OVERSHOOT = "bounceBackOvershoot";
inline constexpr const char* PROP_VAL_BOUNCE_BACK_EASE_OUT = "bounceBackEaseOut";
inline constexpr const char* PROP_VAL_EASE_IN_OVERSHOOT = "easeInOvershoot";

// The property tree and its XML stores.
inline constexpr const char* PROP_ID = "id";
inline constexpr const char* PROP_VALUE = "value";
// Singular, unlike the top-level store node PROP_NODE_SETUPS, which is "setups".
inline constexpr const char* PROP_SETUP = "setup";
inline constexpr const char* PROP_ROOT = "root";
inline constexpr const char* XML_NODE = "Node";
// XML distinguishes upper and lower case, so the capital letter is part of the word: "vector"
// would be a different name.
inline constexpr const char* XML_VECTOR = "Vector";
inline constexpr const char* XML_INTEGER = "Integer";
inline constexpr const char* XML_DOUBLE = "Double";
inline constexpr const char* XML_FLOAT = "Float";
inline constexpr const char* XML_BOOLEAN = "Boolean";
inline constexpr const char* XML_STRING = "String";
// The two boolean texts are in lower case, unlike the capitalised type name "Boolean".
inline constexpr const char* XML_TRUE = "true";
inline constexpr const char* XML_FALSE = "false";

// Top-level nodes of a data store.
inline constexpr const char* PROP_NODE_SETUPS = "setups";
// The slot benchmark asks its store for this node by a literal "properties" rather than by the
// constant, so a change of the word has to be made there as well.
inline constexpr const char* PROP_NODE_PROPERTIES = "properties";
inline constexpr const char* PROP_NODE_BLUEPRINTS = "blueprints";
inline constexpr const char* PROP_NODE_DIALOGS = "dialogs";
inline constexpr const char* PROP_NODE_SCENES = "scenes";

// Archive types of the "filearchive" command and of resources.
inline constexpr const char* PROP_VAL_ARCHIVE_FILE = "file";
inline constexpr const char* PROP_VAL_ARCHIVE_ZIP = "zip";
// The text puts "encrypt" before the plain archive word, giving "encryptfile" and "encryptzip",
// while the constant's name puts it last.
inline constexpr const char* PROP_VAL_ARCHIVE_FILEENCRYPT = "encryptfile";
inline constexpr const char* PROP_VAL_ARCHIVE_ZIPENCRYPT = "encryptzip";

// Resource lists: sections and the common keys of every resource.
inline constexpr const char* PROP_FILE = "file";
// Its value can be one of the PROP_VAL_ARCHIVE_ words, so the text "file" may appear both as a
// key, PROP_FILE, and as the value of this one.
inline constexpr const char* PROP_ARCHIVE = "archive";
inline constexpr const char* PROP_ON_DEMAND = "ondemand";
inline constexpr const char* PROP_ITEMS = "items";
// Plural and capitalised. PROP_SECTION is the singular "section" in lower case, and neither can
// stand in for the other.
inline constexpr const char* PROP_SECTIONS = "Sections";
inline constexpr const char* SECTION_SPLASH = "splash";
inline constexpr const char* SECTION_PRELOADING = "preloading";
// Equal in text to PROP_DEFAULT, which belongs to particle effects; here the word names a section
// of a resource list.
inline constexpr const char* SECTION_DEFAULT = "default";
inline constexpr const char* SECTION_DEV = "dev";
inline constexpr const char* SECTION_MANUAL = "manual";
inline constexpr const char* SECTION_UNNAMED = "unnamed";

// Rectangles read from property nodes.
inline constexpr const char* PROP_X = "x";
inline constexpr const char* PROP_Y = "y";
inline constexpr const char* PROP_WIDTH = "width";
inline constexpr const char* PROP_HEIGHT = "height";
// The four corner keys are a second vocabulary for rectangles beside x, y, width and height. Lua
// tables of sliders have their own lists for them, such as "minx|minX".
inline constexpr const char* PROP_MINX = "minx";
inline constexpr const char* PROP_MINY = "miny";
inline constexpr const char* PROP_MAXX = "maxx";
inline constexpr const char* PROP_MAXY = "maxy";

// Game nodes.
inline constexpr const char* PROP_NAME = "name";
inline constexpr const char* PROP_TAG = "tag";
inline constexpr const char* PROP_SUSPENDED = "suspended";
inline constexpr const char* PROP_VISIBLE = "visible";
inline constexpr const char* PROP_VEC_CHILDREN = "children";

// Keys of Lua tables; "a|b" tries a, then b.
inline constexpr const char* PROP_TYPE = "type";
// The short form wins: a table with w = 30 and width = 50 gives 30. PROP_LUA_SOURCE_WIDTH lists
// the same two words the other way round and gives 50 for that table, so the two lists are not
// interchangeable.
inline constexpr const char* PROP_LUA_WIDTH = "w|width";
inline constexpr const char* PROP_LUA_HEIGHT = "h|height";
inline constexpr const char* PROP_ROUNDDOWN = "roundDown";
// Holds both spellings for reading; PROP_ROUNDDOWN is the camel-case one alone.
inline constexpr const char* PROP_LUA_ROUNDDOWN = "rounddown|roundDown";
// One-letter channel keys. Other places spell the channel out: PROP_LUA_ALPHA, PROP_XML_ALPHA and
// ANIM_ALPHA are all "alpha", so a lookup with the wrong constant misses the value.
inline constexpr const char* PROP_ALPHA = "a";
inline constexpr const char* PROP_RED = "r";
inline constexpr const char* PROP_GREEN = "g";
inline constexpr const char* PROP_BLUE = "b";

// Vertices read from property nodes and Lua tables.
inline constexpr const char* PROP_COLOR = "color";
inline constexpr const char* PROP_U = "u";
inline constexpr const char* PROP_V = "v";

// A music stream's sync points file: a vector of nodes with a "value" each.
inline constexpr const char* PROP_VEC_SYNC_POINTS = "SyncPoints";
} // namespace TZ2

namespace TZ2
{
// Graphics settings in Lua tables: Setup reads the "lower|camel" forms, Save
// writes the camel-case ones.
inline constexpr const char* PROP_COLOR32 = "color32";
// A single key in spite of its LUA prefix, since "alpha" is spelt the same in lower case and in
// camel case.
inline constexpr const char* PROP_LUA_ALPHA = "alpha";
inline constexpr const char* PROP_ANCHORPOINT = "anchorPoint";
// Setup and Save meet in the second spelling: Save writes "anchorPoint", and reading first tries
// "anchorpoint", then finds the saved key. Dropping the camel-case half would lose saved values.
inline constexpr const char* PROP_LUA_ANCHORPOINT = "anchorpoint|anchorPoint";
inline constexpr const char* PROP_PIVOTPOINT = "pivotPoint";
inline constexpr const char* PROP_LUA_PIVOTPOINT = "pivotpoint|pivotPoint";
// Differs from PROP_SKEW_X only by an underscore in the name, but the text differs too: "skewX"
// here, "skewx" there. This is the form that Save writes; the other is for property nodes.
inline constexpr const char* PROP_SKEWX = "skewX";
inline constexpr const char* PROP_LUA_SKEWX = "skewx|skewX";
inline constexpr const char* PROP_SKEWY = "skewY";
inline constexpr const char* PROP_LUA_SKEWY = "skewy|skewY";
inline constexpr const char* PROP_ROTATION = "rotation";
inline constexpr const char* PROP_SCALE = "scale";
// The same trap as with the skew keys: PROP_SCALEX is "scaleX", PROP_SCALE_X is "scalex".
inline constexpr const char* PROP_SCALEX = "scaleX";
inline constexpr const char* PROP_LUA_SCALEX = "scalex|scaleX";
inline constexpr const char* PROP_SCALEY = "scaleY";
inline constexpr const char* PROP_LUA_SCALEY = "scaley|scaleY";
// The header has only this reading list for the tile rectangle, with no separate camel-case
// constant beside it as the neighbouring settings have.
inline constexpr const char* PROP_LUA_TILERECT = "tilerect|tileRect";
// Here "flip" is a key whose values are the flip words further down; ANIM_VAL_FLIP is the same
// text used as a value in animation steps.
inline constexpr const char* PROP_FLIP = "flip";
// Three constants cover this setting: "blendMode" here, both spellings in PROP_LUA_BLENDMODE, and
// "blendmode" for property nodes in PROP_XML_BLENDMODE.
inline constexpr const char* PROP_BLENDMODE = "blendMode";
inline constexpr const char* PROP_LUA_BLENDMODE = "blendmode|blendMode";
inline constexpr const char* PROP_DRAW = "draw";

// Flags of the graphics settings, as Save writes them and as Setup reads them.
inline constexpr const char* PROP_IGNOREPARENTSCOLOR = "ignoreParentsColor";
// If a table holds both spellings, the lower-case one decides: ignoreparentscolor = true with
// ignoreParentsColor = false reads as true. The same order applies to the other flag lists of this
// block.
inline constexpr const char* PROP_LUA_IGNOREPARENTSCOLOR = "ignoreparentscolor|ignoreParentsColor";
inline constexpr const char* PROP_IGNOREPARENTSALPHA = "ignoreParentsAlpha";
inline constexpr const char* PROP_LUA_IGNOREPARENTSALPHA = "ignoreparentsalpha|ignoreParentsAlpha";
inline constexpr const char* PROP_IGNOREPARENTSTRANSFORM = "ignoreParentsTransform";
inline constexpr const char* PROP_LUA_IGNOREPARENTSTRANSFORM = "ignoreparentstransform|ignoreParentsTransform";
inline constexpr const char* PROP_COLORCHILDREN = "colorChildren";
inline constexpr const char* PROP_LUA_COLORCHILDREN = "colorchildren|colorChildren";
inline constexpr const char* PROP_ALPHACHILDREN = "alphaChildren";
inline constexpr const char* PROP_LUA_ALPHACHILDREN = "alphachildren|alphaChildren";
inline constexpr const char* PROP_TRANSFORMCHILDREN = "transformChildren";
inline constexpr const char* PROP_LUA_TRANSFORMCHILDREN = "transformchildren|transformChildren";
inline constexpr const char* PROP_USEALPHA = "useAlpha";
inline constexpr const char* PROP_LUA_USEALPHA = "usealpha|useAlpha";
// Save's "roundPos". PROP_ROUND_POS, with one more underscore in its name, is the lower-case
// "roundpos" of property nodes.
inline constexpr const char* PROP_ROUNDPOS = "roundPos";
inline constexpr const char* PROP_LUA_ROUNDPOS = "roundpos|roundPos";

// Blend modes, by position: the position is the mode number.
inline constexpr const char* PROP_VAL_BLEND = "blend";
// As the position in the list is the mode number, a new mode belongs after "buffer"; put in
// earlier, it would renumber each mode behind it.
inline constexpr const char* PROP_VAL_ADDITIVE = "additive";
inline constexpr const char* PROP_VAL_MULTIPLY = "multiply";
inline constexpr const char* PROP_VAL_COPY = "copy";
// Begins with the whole of "copy", so the two modes can only be told apart by comparing complete
// words. The underscore is part of the text.
inline constexpr const char* PROP_VAL_COPY_COLOR = "copy_color";
inline constexpr const char* PROP_VAL_BUFFER = "buffer";
// Draw modes.
inline constexpr const char* PROP_VAL_IMAGE = "image";
// A value of "draw" here. The same text is a key in PROP_COLOR and ANIM_COLOR and a mark-up tag in
// STYLE_TAG_COLOR.
inline constexpr const char* PROP_VAL_COLOR = "color";
inline constexpr const char* PROP_VAL_LINES = "lines";
// Flips.
inline constexpr const char* PROP_VAL_NONE = "none";
inline constexpr const char* PROP_VAL_HORIZONTAL = "horizontal";
// A flip value, equal in text to the slider key PROP_VERTICAL.
inline constexpr const char* PROP_VAL_VERTICAL = "vertical";
inline constexpr const char* PROP_VAL_BOTH = "both";

// Images cut into frames: a vector of frame rectangles, or a grid.
inline constexpr const char* PROP_FRAMES = "frames";
inline constexpr const char* PROP_OFFSETX = "offsetx";
inline constexpr const char* PROP_OFFSETY = "offsety";
// The counts in the data have to agree: 4 columns and 3 rows make 12 cells, so a frame count of 13
// does not fit that grid.
inline constexpr const char* PROP_COLUMNCOUNT = "columncount";
inline constexpr const char* PROP_FRAMECOUNT = "framecount";
inline constexpr const char* PROP_ROWCOUNT = "rowcount";
} // namespace TZ2

namespace TZ2
{
// Masks: the file and its kind, and the alpha from which a pixel is solid.
inline constexpr const char* PROP_ALPHAMASK = "alphamask";
inline constexpr const char* PROP_LUA_ALPHAMASK = "alphamask|alphaMask";
inline constexpr const char* PROP_BITMASK = "bitmask";
inline constexpr const char* PROP_LUA_BITMASK = "bitmask|bitMask";
inline constexpr const char* PROP_COLORLUT = "colorlut";
// The second spelling has three capitals, so "colorLut" matches neither half of the list.
inline constexpr const char* PROP_LUA_COLORLUT = "colorlut|colorLUT";
inline constexpr const char* PROP_HITMASK_THRESHOLD = "hitmaskthreshold";
// Reads "hitmaskthreshold" and "hitmaskThreshold" only. The widget's list further down has a third
// spelling with a capital M, which this one does not find.
inline constexpr const char* PROP_LUA_HITMASK_THRESHOLD = "hitmaskthreshold|hitmaskThreshold";

// Per-pixel hit tests of widgets: the mask resource and the alpha threshold.
inline constexpr const char* PROP_HITMASK = "hitmask";
inline constexpr const char* PROP_LUA_HITMASK = "hitmask|hitMask";
inline constexpr const char* PROP_LUA_WIDGET_HITMASK_THRESHOLD = "hitmaskthreshold|hitmaskThreshold|hitMaskThreshold";
// Save writes the third spelling of PROP_LUA_WIDGET_HITMASK_THRESHOLD. That entry must stay in the
// list, or a widget's saved threshold would not be found again.
inline constexpr const char* PROP_SAVE_HITMASK_THRESHOLD = "hitMaskThreshold";

// Image resources: frame grid, texture layout and the part of the file read.
inline constexpr const char* PROP_MASK = "mask";
inline constexpr const char* PROP_PADDING = "padding";
inline constexpr const char* PROP_SEPARATE_FRAMES = "separateframes";
inline constexpr const char* PROP_LUA_SEPARATE_FRAMES = "separateframes|separateFrames";
inline constexpr const char* PROP_LUA_COLUMNCOUNT = "columncount|columnCount";
inline constexpr const char* PROP_LUA_FRAMECOUNT = "framecount|frameCount";
inline constexpr const char* PROP_LUA_ROWCOUNT = "rowcount|rowCount";
inline constexpr const char* PROP_USEALPHACHANNEL = "usealphachannel";
inline constexpr const char* PROP_LUA_USEALPHACHANNEL = "usealphachannel|useAlphaChannel";
// The text is just "atlas"; the FILE of the name is not part of the key.
inline constexpr const char* PROP_ATLAS_FILE = "atlas";
inline constexpr const char* PROP_LUA_SOURCERECT = "sourcerect|sourceRect";
// The long form wins here, the reverse of PROP_LUA_WIDTH: width = 64 with w = 32 gives 64.
inline constexpr const char* PROP_LUA_SOURCE_WIDTH = "width|w";
inline constexpr const char* PROP_LUA_SOURCE_HEIGHT = "height|h";
// Also the text of PROP_VAL_PADSTYLE_OFFSET, where it is a value and not a key.
inline constexpr const char* PROP_OFFSET = "offset";
inline constexpr const char* PROP_LUA_OFFSETX = "offsetx|offsetX";
inline constexpr const char* PROP_LUA_OFFSETY = "offsety|offsetY";
} // namespace TZ2

namespace TZ2
{
// Bitmap font descriptions: the font node, its glyph table, kerning and layers.
inline constexpr const char* PROP_FONT = "font";
// A key in font descriptions. The same text is a draw mode in PROP_VAL_IMAGE and a mark-up tag in
// STYLE_TAG_IMAGE.
inline constexpr const char* PROP_IMAGE = "image";
inline constexpr const char* PROP_CHARSPACING = "charspacing";
inline constexpr const char* PROP_SPACEWIDTH = "spacewidth";
inline constexpr const char* PROP_LINEHEIGHT = "lineheight";
// Equal in text to PROP_VAL_BASELINE, which is a value of the "alignv" tag and not a key of the
// font node.
inline constexpr const char* PROP_BASELINE = "baseline";
inline constexpr const char* PROP_CHARS = "chars";
inline constexpr const char* PROP_NEWKERNING = "newkerning";
inline constexpr const char* PROP_MANUALKERNING = "manualkerning";
inline constexpr const char* PROP_LAYERS = "layers";
inline constexpr const char* PROP_C = "c";
inline constexpr const char* PROP_SW = "sw";
inline constexpr const char* PROP_SH = "sh";
inline constexpr const char* PROP_BX = "bx";
inline constexpr const char* PROP_BY = "by";
inline constexpr const char* PROP_IX = "ix";
inline constexpr const char* PROP_IY = "iy";
inline constexpr const char* PROP_SX = "sx";
inline constexpr const char* PROP_SY = "sy";

// Sprites. Property nodes use the lower-case keys; where the Lua form or the
// saved form differs, it has its own constant.
inline constexpr const char* PROP_XML_ALPHA = "alpha";
// Lower case only, so a lookup with this key does not find the "blendMode" that Save writes;
// PROP_LUA_BLENDMODE covers both.
inline constexpr const char* PROP_XML_BLENDMODE = "blendmode";
inline constexpr const char* PROP_XML_ANCHORPOINT = "anchorpoint";
inline constexpr const char* PROP_XML_PIVOTPOINT = "pivotpoint";
inline constexpr const char* PROP_SKEW_X = "skewx";
inline constexpr const char* PROP_SKEW_Y = "skewy";
inline constexpr const char* PROP_SCALE_X = "scalex";
inline constexpr const char* PROP_SCALE_Y = "scaley";
inline constexpr const char* PROP_ROUND_POS = "roundpos";
// Adds an axis letter to "anchorpoint", as the pivot keys do to "pivotpoint". A prefix test for
// the shorter word would match these as well.
inline constexpr const char* PROP_ANCHORPOINT_X = "anchorpointx";
inline constexpr const char* PROP_ANCHORPOINT_Y = "anchorpointy";
inline constexpr const char* PROP_PIVOTPOINT_X = "pivotpointx";
inline constexpr const char* PROP_PIVOTPOINT_Y = "pivotpointy";
inline constexpr const char* PROP_SECTION = "section";
// The first of a set of three that recurs below: the plain name is the property node key, the LUA
// name lists what tables may use, and the SAVE name is the camel-case key written back. The saved
// "currentFrame" must also occur in the list for a saved sprite to be read again.
inline constexpr const char* PROP_CURRENTFRAME = "currentframe";
inline constexpr const char* PROP_LUA_CURRENTFRAME = "currentframe|currentFrame";
inline constexpr const char* PROP_SAVE_CURRENTFRAME = "currentFrame";
inline constexpr const char* PROP_TOOLTIP = "tooltip";
inline constexpr const char* PROP_COMMAND = "command";
// Only the Lua and the saved spelling are defined for this setting; there is no plain constant for
// property nodes.
inline constexpr const char* PROP_LUA_AUTOSIZE = "autosize|autoSize";
inline constexpr const char* PROP_SAVE_AUTOSIZE = "autoSize";
inline constexpr const char* PROP_SHAPE = "shape";
// The channels of a sprite's "setColor" table.
inline constexpr const char* PROP_LUA_RED = "red";
// Channel words in full, unlike the "g" of PROP_GREEN: a table with g = 255 has no "green" entry.
inline constexpr const char* PROP_LUA_GREEN = "green";
inline constexpr const char* PROP_LUA_BLUE = "blue";

// Frame animation.
inline constexpr const char* PROP_LOOP_COUNT = "loopcount";
inline constexpr const char* PROP_FRAME_TIME = "frametime";
// Takes "forward" or "backward". The key in animation steps is the shorter "direction",
// ANIM_DIRECTION.
inline constexpr const char* PROP_FRAMEDIRECTION = "framedirection";
inline constexpr const char* PROP_VAL_FORWARD = "forward";
inline constexpr const char* PROP_VAL_BACKWARD = "backward";
// Frame animation types of script animations.
inline constexpr const char* PROP_VAL_LOOP = "loop";
// A type word like "loop" before it. That one has the same text as the key ANIM_LOOP, so what the
// word means depends on which side of the assignment it stands.
inline constexpr const char* PROP_VAL_PINGPONG = "pingpong";
} // namespace TZ2

namespace TZ2
{
// Sound, stream and script resources.
inline constexpr const char* PROP_VOLUME = "volume";
inline constexpr const char* PROP_PANNING = "panning";
inline constexpr const char* PROP_PITCH = "pitch";
inline constexpr const char* PROP_SYNCPOINTS_FILE = "syncpointsfile";
// Only the F of the second spelling is a capital, so "syncPointsFile" matches neither. Inside the
// file the vector is called "SyncPoints", with two capitals.
inline constexpr const char* PROP_LUA_SYNCPOINTS_FILE = "syncpointsfile|syncpointsFile";
inline constexpr const char* PROP_RELOADABLE = "reloadable";
} // namespace TZ2

namespace TZ2
{
// Sound nodes. Property nodes use the lower-case keys, Lua tables either form.
inline constexpr const char* PROP_SOUND = "sound";
inline constexpr const char* PROP_LOOPED = "looped";
// The text shares little with the name, so search data files for "screenpospanning" rather than
// for words of the constant.
inline constexpr const char* PROP_PANNING_PARENT_POSITION_USED = "screenpospanning";
inline constexpr const char* PROP_LUA_PANNING_PARENT_POSITION_USED = "screenpospanning|screenPosPanning";
inline constexpr const char* PROP_PAN_MIN_X = "panminx";
inline constexpr const char* PROP_LUA_PAN_MIN_X = "panminx|panMinX";
inline constexpr const char* PROP_PAN_MAX_X = "panmaxx";
inline constexpr const char* PROP_LUA_PAN_MAX_X = "panmaxx|panMaxX";
// Shares its beginning with "panminx": one pair of keys ends in x and the other in value, and each
// pair has a minimum and a maximum.
inline constexpr const char* PROP_PAN_MIN_VALUE = "panminvalue";
inline constexpr const char* PROP_LUA_PAN_MIN_VALUE = "panminvalue|panMinValue";
inline constexpr const char* PROP_PAN_MAX_VALUE = "panmaxvalue";
inline constexpr const char* PROP_LUA_PAN_MAX_VALUE = "panmaxvalue|panMaxValue";
inline constexpr const char* PROP_FORCED_RESTART = "forcedrestart";
inline constexpr const char* PROP_LUA_FORCED_RESTART = "forcedrestart|forcedRestart";
inline constexpr const char* PROP_FORCED_STOP = "forcedstop";
inline constexpr const char* PROP_LUA_FORCED_STOP = "forcedstop|forcedStop";
inline constexpr const char* PROP_MAX_USERS = "maxusers";
inline constexpr const char* PROP_LUA_MAX_USERS = "maxusers|maxUsers";
inline constexpr const char* PROP_MIN_START_INTERVAL = "minstartinterval";
inline constexpr const char* PROP_LUA_MIN_START_INTERVAL = "minstartinterval|minStartInterval";

// Particle effects.
inline constexpr const char* PROP_LIBRARY = "library";
inline constexpr const char* PROP_DEFAULT = "default";
// Accepts two different words, not two spellings of one: "emitter" is tried first and "default" is
// the fallback.
inline constexpr const char* PROP_LUA_EMITTER = "emitter|default";
// Camel case only in spite of the LUA prefix, so "removewhenfinished" in a table is not found
// through this constant.
inline constexpr const char* PROP_LUA_REMOVE_WHEN_FINISHED = "removeWhenFinished";
// Another list of two different words. With play = false and start = true in one table, "play" is
// tried first and decides.
inline constexpr const char* PROP_LUA_PLAY = "play|start";

// Buttons: state, sounds by id and the keys that click them.
inline constexpr const char* PROP_ENABLED = "enabled";
inline constexpr const char* PROP_SOUND_CLICK = "clicksound";
// Tables may use either spelling, and Save writes the second one. The sound's own id is the bare
// "click" of SOUND_ID_CLICK, so key and id must not be swapped.
inline constexpr const char* PROP_LUA_SOUND_CLICK = "clicksound|clickSound";
inline constexpr const char* PROP_SAVE_SOUND_CLICK = "clickSound";
inline constexpr const char* PROP_SOUND_OVER = "oversound";
inline constexpr const char* PROP_LUA_SOUND_OVER = "oversound|overSound";
inline constexpr const char* PROP_SAVE_SOUND_OVER = "overSound";
inline constexpr const char* PROP_SOUND_DISABLED = "disabledsound";
inline constexpr const char* PROP_LUA_SOUND_DISABLED = "disabledsound|disabledSound";
inline constexpr const char* PROP_SAVE_SOUND_DISABLED = "disabledSound";
// Names the section for the button's sounds, while the matching id is the bare "section" of
// SOUND_ID_SECTION.
inline constexpr const char* PROP_SOUND_SECTION = "soundsection";
inline constexpr const char* PROP_LUA_SOUND_SECTION = "soundsection|soundSection";
inline constexpr const char* PROP_SAVE_SOUND_SECTION = "soundSection";
inline constexpr const char* PROP_FIRE_KEY = "firekey";
inline constexpr const char* PROP_LUA_FIRE_KEY = "firekey|fireKey";
inline constexpr const char* PROP_SAVE_FIRE_KEY = "fireKey";
// Callback keys such as this have a single camel-case form with no lower-case alternative, so
// "onclick" in a table does not match.
inline constexpr const char* PROP_ON_CLICK = "onClick";
// The ids of a button's sounds; "section" names the resource section of all of them.
inline constexpr const char* SOUND_ID_CLICK = "click";
// An id is the property key without its ending: "over" belongs to "oversound", as "click" does to
// "clicksound".
inline constexpr const char* SOUND_ID_OVER = "over";
inline constexpr const char* SOUND_ID_DISABLED = "disabled";
inline constexpr const char* SOUND_ID_SECTION = "section";

// Labels. A layer colour key is "color" followed by the layer number.
inline constexpr const char* PROP_TEXT = "text";
inline constexpr const char* PROP_TEXTID = "textid";
// The second spelling ends in a capital ID. Styled labels list "textId" instead, so the lower-case
// "textid" is the only form that both kinds of label read.
inline constexpr const char* PROP_LUA_TEXTID = "textid|textID";
inline constexpr const char* PROP_WRAPSTYLE = "wrapstyle";
inline constexpr const char* PROP_LUA_WRAPSTYLE = "wrapstyle|wrapStyle";
inline constexpr const char* PROP_PADSTYLE = "padstyle";
inline constexpr const char* PROP_LUA_PADSTYLE = "padstyle|padStyle";
inline constexpr const char* PROP_ALIGNH = "alignh";
// The shorter word wins: align set to "left" with alignh set to "right" reads as "left". The
// camel-case "alignH" is not in this list, only in that of styled labels.
inline constexpr const char* PROP_LUA_ALIGNH = "align|alignh";
inline constexpr const char* PROP_AUTOFITHEIGHT = "autofitheight";
inline constexpr const char* PROP_LUA_AUTOFITHEIGHT = "autofitheight|autoFitHeight";
inline constexpr const char* PROP_LUA_LINEHEIGHT = "lineheight|lineHeight";
inline constexpr const char* PROP_LUA_MAXWIDTH = "maxwidth|maxWidth";
inline constexpr const char* PROP_LUA_MAXHEIGHT = "maxheight|maxHeight";
inline constexpr const char* PROP_LUA_CHARSPACING = "charspacing|charSpacing";
// The name says AUTO but the data word is "autowidth"; a plain "auto" does not match it.
inline constexpr const char* PROP_VAL_WRAPSTYLE_AUTO = "autowidth";
inline constexpr const char* PROP_VAL_WRAPSTYLE_WORD = "wordwrap";
inline constexpr const char* PROP_VAL_WRAPSTYLE_TRUNCATE = "truncate";
inline constexpr const char* PROP_VAL_PADSTYLE_OFFSET = "offset";
// The word "none" has three constants: this one, PROP_VAL_NONE for flips and PROP_VAL_FLOW_NONE
// for images in mark-up. They stay separate so that one format can change without the others.
inline constexpr const char* PROP_VAL_PADSTYLE_NONE = "none";

// Styled labels: their own Lua spellings, and the tags of their mark-up.
inline constexpr const char* PROP_LUA_STYLE_ALIGNH = "alignh|alignH";
inline constexpr const char* PROP_LUA_STYLE_TEXTID = "textid|textId";
inline constexpr const char* STYLE_TAG_BR = "br";
inline constexpr const char* STYLE_TAG_COLOR = "color";
// A closing tag is the opening word behind a slash, and the constant holds nothing else, no
// delimiters. The tags color, font, wrapstyle, alignv and alignh have such a partner; br, image,
// tabs, tab and width have none here.
inline constexpr const char* STYLE_TAG_COLOR_END = "/color";
inline constexpr const char* STYLE_TAG_FONT = "font";
inline constexpr const char* STYLE_TAG_FONT_END = "/font";
inline constexpr const char* STYLE_TAG_IMAGE = "image";
inline constexpr const char* STYLE_TAG_WRAPSTYLE = "wrapstyle";
inline constexpr const char* STYLE_TAG_WRAPSTYLE_END = "/wrapstyle";
inline constexpr const char* STYLE_TAG_ALIGNV = "alignv";
inline constexpr const char* STYLE_TAG_ALIGNV_END = "/alignv";
inline constexpr const char* STYLE_TAG_ALIGNH = "alignh";
inline constexpr const char* STYLE_TAG_ALIGNH_END = "/alignh";
// "tab" is the beginning of "tabs", so the two tags have to be compared as whole words.
inline constexpr const char* STYLE_TAG_TABS = "tabs";
inline constexpr const char* STYLE_TAG_TAB = "tab";
inline constexpr const char* STYLE_TAG_WIDTH = "width";
// Vertical alignments of the "alignv" tag.
inline constexpr const char* PROP_VAL_BASELINE = "baseline";
// Placements and flows of the "image" tag.
inline constexpr const char* PROP_VAL_INLINE = "inline";
inline constexpr const char* PROP_VAL_FLOW_NONE = "none";
inline constexpr const char* PROP_VAL_FLOW_SINGLE = "single";
inline constexpr const char* PROP_VAL_FLOW_MULTI = "multi";

// The start-up manifest's cheat console.
inline constexpr const char* CMD_CHEATMANAGER = "cheatmanager";
inline constexpr const char* PROP_PLAYSOUND = "playsound";
} // namespace TZ2

namespace TZ2
{
// Script animation step tables: keys read for the whole step.
inline constexpr const char* ANIM_SPRITE = "sprite";
// From here on the ANIM_ names are separate from the PROP_ ones even where the text is equal, as
// with ANIM_X and PROP_X. A change to one side does not carry over to the other.
inline constexpr const char* ANIM_DURATION = "duration";
inline constexpr const char* ANIM_STYLE = "style";
inline constexpr const char* ANIM_RESIZE = "resize";
// Actions and their values.
inline constexpr const char* ANIM_X = "x";
inline constexpr const char* ANIM_Y = "y";
inline constexpr const char* ANIM_DX = "dx";
inline constexpr const char* ANIM_DY = "dy";
inline constexpr const char* ANIM_ALPHA = "alpha";
inline constexpr const char* ANIM_COLOR = "color";
inline constexpr const char* ANIM_RED = "red";
inline constexpr const char* ANIM_GREEN = "green";
inline constexpr const char* ANIM_BLUE = "blue";
inline constexpr const char* ANIM_ROTATION = "rotation";
// The VAL in a name marks a word that stands as the value of a key and is not looked up as a key
// itself.
inline constexpr const char* ANIM_VAL_CLOCKWISE = "clockwise";
inline constexpr const char* ANIM_DROTATION = "drotation";
inline constexpr const char* ANIM_SCALE = "scale";
// Animation keys keep the two spellings in two constants, where the graphics keys join them with
// "|". Code that handles the lower-case one has to handle its camel-case partner as well, or half
// of the scripts' spellings go unnoticed.
inline constexpr const char* ANIM_SCALEX_LOWER = "scalex";
inline constexpr const char* ANIM_SCALEX = "scaleX";
inline constexpr const char* ANIM_SCALEY_LOWER = "scaley";
inline constexpr const char* ANIM_SCALEY = "scaleY";
inline constexpr const char* ANIM_SKEW = "skew";
inline constexpr const char* ANIM_SKEWX_LOWER = "skewx";
inline constexpr const char* ANIM_SKEWX = "skewX";
inline constexpr const char* ANIM_SKEWY_LOWER = "skewy";
inline constexpr const char* ANIM_SKEWY = "skewY";
inline constexpr const char* ANIM_FRAME = "frame";
inline constexpr const char* ANIM_STARTFRAME_LOWER = "startframe";
inline constexpr const char* ANIM_STARTFRAME = "startFrame";
inline constexpr const char* ANIM_ENDFRAME_LOWER = "endframe";
inline constexpr const char* ANIM_ENDFRAME = "endFrame";
inline constexpr const char* ANIM_FRAMETIME_LOWER = "frametime";
inline constexpr const char* ANIM_FRAMETIME = "frameTime";
// "loops" and "loop" are two keys that differ by one letter, and "pathLoops" is a third; a
// misspelt key may therefore still be a valid one.
inline constexpr const char* ANIM_LOOPS = "loops";
inline constexpr const char* ANIM_LOOP = "loop";
inline constexpr const char* ANIM_VAL_FOREVER = "forever";
inline constexpr const char* ANIM_VAL_INFINITE = "infinite";
inline constexpr const char* ANIM_DIRECTION = "direction";
inline constexpr const char* ANIM_TYPE = "type";
inline constexpr const char* ANIM_PATH = "path";
inline constexpr const char* ANIM_CLOSED = "closed";
inline constexpr const char* ANIM_PATHSTART_LOWER = "pathstart";
inline constexpr const char* ANIM_PATHSTART = "pathStart";
inline constexpr const char* ANIM_PATHEND_LOWER = "pathend";
inline constexpr const char* ANIM_PATHEND = "pathEnd";
inline constexpr const char* ANIM_SMOOTH = "smooth";
inline constexpr const char* ANIM_SHARP = "sharp";
// Has no lower-case partner, unlike "pathstart" and "pathend" above it.
inline constexpr const char* ANIM_PATHLOOPS = "pathLoops";
inline constexpr const char* ANIM_BLINK = "blink";
inline constexpr const char* ANIM_STARTALPHA = "startAlpha";
inline constexpr const char* ANIM_ENDALPHA = "endAlpha";
inline constexpr const char* ANIM_FADEIN = "fadeIn";
inline constexpr const char* ANIM_FADEOUT = "fadeOut";
// One letter apart from "fadeIn" but a key of its own, as "fadedOut" is beside "fadeOut". Check
// the d when editing either pair.
inline constexpr const char* ANIM_FADEDIN = "fadedIn";
inline constexpr const char* ANIM_FADEDOUT = "fadedOut";
inline constexpr const char* ANIM_REMOVE = "remove";
inline constexpr const char* ANIM_VISIBLE = "visible";
inline constexpr const char* ANIM_VAL_FLIP = "flip";
inline constexpr const char* ANIM_VAL_INVERT = "invert";
inline constexpr const char* ANIM_PLAY = "play";
inline constexpr const char* ANIM_SOUND = "sound";
inline constexpr const char* ANIM_PLAYANDWAIT_LOWER = "playandwait";
// Capitals begin both And and Wait, so "playandWait" matches neither this constant nor the
// lower-case one before it.
inline constexpr const char* ANIM_PLAYANDWAIT = "playAndWait";
inline constexpr const char* ANIM_NEWCHILD = "newChild";
inline constexpr const char* ANIM_CALL = "call";
inline constexpr const char* ANIM_TARGET = "target";
inline constexpr const char* ANIM_COMMAND = "command";
inline constexpr const char* ANIM_DELAY = "delay";
// Keys widgets add: a button's state and a label's text.
inline constexpr const char* ANIM_ENABLED = "enabled";
inline constexpr const char* ANIM_TEXT = "text";
// The name of a script animation begun without one.
inline constexpr const char* ANIM_DEFAULT_NAME = "Lua animations";

// Text input fields. Property nodes use the lower-case keys; Lua tables either
// form of a "lower|camel" key.
inline constexpr const char* PROP_MAX_LENGTH = "maxlength";
inline constexpr const char* PROP_LUA_MAX_LENGTH = "maxlength|maxLength";
inline constexpr const char* PROP_CURSOR_X = "cursorx";
// This is "cursor" followed by the axis letter y, the partner of "cursorx", and not the English
// word.
inline constexpr const char* PROP_CURSOR_Y = "cursory";
inline constexpr const char* PROP_MAX_WIDTH = "maxwidth";
// Property nodes abbreviate the selection keys, but PROP_LUA_SELECTION_COLOR lists only the full
// word. A table entry called "selcolor" is therefore not found through that list.
inline constexpr const char* PROP_SEL_COLOR = "selcolor";
inline constexpr const char* PROP_SEL_BORDER_COLOR = "selbordercolor";
inline constexpr const char* PROP_SEL_ALPHA = "selalpha";
inline constexpr const char* PROP_SEL_BORDER_ALPHA = "selborderalpha";
// The side comes first in text fields: "leftoffset". Dialog painters use "offsetleft",
// PROP_OFFSETLEFT, with the parts the other way round.
inline constexpr const char* PROP_LEFT_OFFSET = "leftoffset";
inline constexpr const char* PROP_LUA_LEFT_OFFSET = "leftoffset|leftOffset";
inline constexpr const char* PROP_RIGHT_OFFSET = "rightoffset";
inline constexpr const char* PROP_LUA_RIGHT_OFFSET = "rightoffset|rightOffset";
inline constexpr const char* PROP_TOP_OFFSET = "topoffset";
inline constexpr const char* PROP_LUA_TOP_OFFSET = "topoffset|topOffset";
inline constexpr const char* PROP_BOTTOM_OFFSET = "bottomoffset";
inline constexpr const char* PROP_LUA_BOTTOM_OFFSET = "bottomoffset|bottomOffset";
inline constexpr const char* PROP_CURSORIMAGE = "cursorimage";
inline constexpr const char* PROP_LUA_CURSORIMAGE = "cursorimage|cursorImage";
// The on and off durations are two keys with a common beginning, so neither can be found by
// testing for "duration" alone; that word is the animation key ANIM_DURATION.
inline constexpr const char* PROP_DURATIONON = "durationon";
inline constexpr const char* PROP_DURATIONOFF = "durationoff";
inline constexpr const char* PROP_NODE_LABEL = "label";
inline constexpr const char* PROP_NODE_CAPTION = "caption";
inline constexpr const char* PROP_FILTER = "filter";
inline constexpr const char* PROP_FOCUSED = "focused";
inline constexpr const char* PROP_PASSWORD = "password";
inline constexpr const char* PROP_PASSWORD_MASK = "passwordmask";
inline constexpr const char* PROP_LUA_SELECTION_COLOR = "selectioncolor|selectionColor";
// The pair covers "bordercolor" and "borderColor". The field's property nodes use the longer
// "selbordercolor", while the plain lower-case word has its own constant among the tooltip keys.
inline constexpr const char* PROP_LUA_BORDER_COLOR = "bordercolor|borderColor";
// The callbacks a field reads from its script table.
inline constexpr const char* PROP_TEXT_CHANGED = "textChanged";
inline constexpr const char* PROP_ON_RETURN = "onReturn";
inline constexpr const char* PROP_ON_ESCAPE = "onEscape";
inline constexpr const char* PROP_ON_TAB = "onTab";

// Tooltips and their labels.
inline constexpr const char* PROP_RENDERER = "renderer";
// Shared with scene transitions, which have no constant of their own for the delay; changing the
// word changes both formats.
inline constexpr const char* PROP_SHOW_DELAY = "showdelay";
inline constexpr const char* PROP_LUA_SHOW_DELAY = "showdelay|showDelay";
inline constexpr const char* PROP_REMOVE_DELAY = "removedelay";
inline constexpr const char* PROP_LUA_REMOVE_DELAY = "removedelay|removeDelay";
inline constexpr const char* PROP_BACKGROUND_COLOR = "backgroundcolor";
inline constexpr const char* PROP_LUA_BACKGROUND_COLOR = "backgroundcolor|backgroundColor";
inline constexpr const char* PROP_BORDER_COLOR = "bordercolor";

// Text buttons: caption colours by state and the box outline.
inline constexpr const char* PROP_TEXT_COLOR = "textcolor";
inline constexpr const char* PROP_LUA_TEXT_COLOR = "textcolor|textColor";
inline constexpr const char* PROP_HIGHLIGHT_COLOR = "highlightcolor";
inline constexpr const char* PROP_LUA_HIGHLIGHT_COLOR = "highlightcolor|highlightColor";
inline constexpr const char* PROP_PRESSED_COLOR = "pressedcolor";
inline constexpr const char* PROP_LUA_PRESSED_COLOR = "pressedcolor|pressedColor";
inline constexpr const char* PROP_DISABLED_COLOR = "disabledcolor";
inline constexpr const char* PROP_LUA_DISABLED_COLOR = "disabledcolor|disabledColor";
inline constexpr const char* PROP_DRAWBOX = "drawbox";
inline constexpr const char* PROP_LUA_DRAWBOX = "drawbox|drawBox";

// Link buttons.
inline constexpr const char* PROP_URL = "url";
// The second spelling is all capitals, and it is also the one PROP_SAVE_URL writes. "Url" matches
// neither.
inline constexpr const char* PROP_LUA_URL = "url|URL";
inline constexpr const char* PROP_SAVE_URL = "URL";

// Switches. "on" and "off" are sound ids next to the button's.
inline constexpr const char* PROP_GROUPID = "groupid";
// Tables use another word, not another spelling: "group" here against "groupid" in property nodes.
inline constexpr const char* PROP_LUA_GROUP = "group";
inline constexpr const char* PROP_CHECKED = "checked";
inline constexpr const char* PROP_SOUND_ON = "onsound";
inline constexpr const char* PROP_LUA_SOUND_ON = "onsound|onSound";
// Looks like one of the callback keys, such as "onClick", but belongs to the sound with the id
// "on". Its partner for the id "off" is "offSound".
inline constexpr const char* PROP_SAVE_SOUND_ON = "onSound";
inline constexpr const char* PROP_SOUND_OFF = "offsound";
inline constexpr const char* PROP_LUA_SOUND_OFF = "offsound|offSound";
inline constexpr const char* PROP_SAVE_SOUND_OFF = "offSound";
inline constexpr const char* PROP_CHECKED_CHANGED = "checkedChanged";
inline constexpr const char* SOUND_ID_ON = "on";
inline constexpr const char* SOUND_ID_OFF = "off";

// Sliders: range, orientation, the thumb's segment and the step buttons.
inline constexpr const char* PROP_MINVALUE = "minvalue";
inline constexpr const char* PROP_LUA_MINVALUE = "minvalue|minValue";
// Written by Save and read back as the second entry of PROP_LUA_MINVALUE, so the two constants
// have to change together.
inline constexpr const char* PROP_SAVE_MINVALUE = "minValue";
inline constexpr const char* PROP_MAXVALUE = "maxvalue";
inline constexpr const char* PROP_LUA_MAXVALUE = "maxvalue|maxValue";
inline constexpr const char* PROP_SAVE_MAXVALUE = "maxValue";
inline constexpr const char* PROP_VERTICAL = "vertical";
// Tables accept both spellings, and Save uses the second through PROP_SAVE_MINX. The plain "minx"
// of property nodes is the PROP_MINX of the rectangles.
inline constexpr const char* PROP_LUA_MINX = "minx|minX";
inline constexpr const char* PROP_LUA_MINY = "miny|minY";
inline constexpr const char* PROP_LUA_MAXX = "maxx|maxX";
inline constexpr const char* PROP_LUA_MAXY = "maxy|maxY";
inline constexpr const char* PROP_SAVE_MINX = "minX";
inline constexpr const char* PROP_SAVE_MINY = "minY";
inline constexpr const char* PROP_SAVE_MAXX = "maxX";
inline constexpr const char* PROP_SAVE_MAXY = "maxY";
inline constexpr const char* PROP_NODE_BUTTON = "button";
// The step buttons are abbreviated to "incbutton" and "decbutton" in the data, though the names
// spell the words out.
inline constexpr const char* PROP_NODE_INCREASEBUTTON = "incbutton";
inline constexpr const char* PROP_NODE_DECREASEBUTTON = "decbutton";
inline constexpr const char* PROP_VALUE_CHANGED = "valueChanged";

// Scroll panels.
inline constexpr const char* PROP_VEC_COMPONENTS = "components";
inline constexpr const char* PROP_SCROLLBAR_HORIZONTAL = "scrollbar_horizontal";
// The second spelling drops the underscore as well as changing the case, so "scrollbar_Horizontal"
// matches neither.
inline constexpr const char* PROP_LUA_SCROLLBAR_HORIZONTAL = "scrollbar_horizontal|scrollbarHorizontal";
inline constexpr const char* PROP_SCROLLBAR_VERTICAL = "scrollbar_vertical";
inline constexpr const char* PROP_LUA_SCROLLBAR_VERTICAL = "scrollbar_vertical|scrollbarVertical";
inline constexpr const char* PROP_ON_SCROLL = "onScroll";

// Dialogs. Property nodes use the lower-case keys, Lua tables either form;
// Save writes the camel-case ones.
inline constexpr const char* PROP_COMPONENTS = "components";
// The key before this one has the same text as PROP_VEC_COMPONENTS of scroll panels; both are
// "components".
inline constexpr const char* PROP_MOVABLE = "movable";
inline constexpr const char* PROP_AUTOENLARGE = "autoenlarge";
inline constexpr const char* PROP_LUA_AUTOENLARGE = "autoenlarge|autoEnlarge";
inline constexpr const char* PROP_SAVE_AUTOENLARGE = "autoEnlarge";
inline constexpr const char* PROP_AUTOCENTER = "autocenter";
inline constexpr const char* PROP_LUA_AUTOCENTER = "autocenter|autoCenter";
inline constexpr const char* PROP_SAVE_AUTOCENTER = "autoCenter";
inline constexpr const char* PROP_SOFTWARE = "software";
inline constexpr const char* PROP_PAINTER = "painter";
// "painter" and "painterid" are two separate keys, the first being the beginning of the second.
inline constexpr const char* PROP_PAINTERID = "painterid";
inline constexpr const char* PROP_MINWIDTH = "minwidth";
inline constexpr const char* PROP_MINHEIGHT = "minheight";
inline constexpr const char* PROP_BACKGROUND = "background";
// Tables use two leading underscores, so a plain "background" entry, the key of property nodes, is
// not found through this constant.
inline constexpr const char* PROP_LUA_BACKGROUND = "__background";
inline constexpr const char* PROP_LUA_COVERCOLOR = "covercolor|coverColor";
inline constexpr const char* PROP_SAVE_COVERCOLOR = "coverColor";
// Functions a dialog's script table may hold.
inline constexpr const char* PROP_HANDLE_COMMAND = "handleCommand";
// These function names have one spelling each, so "onshow" is a different key to Lua, whose names
// distinguish case.
inline constexpr const char* PROP_ON_SHOW = "onShow";
inline constexpr const char* PROP_ON_HIDE = "onHide";

// Dialog frame painters.
inline constexpr const char* PROP_IMAGES = "images";
inline constexpr const char* PROP_CLEARCOLOR = "clearcolor";
inline constexpr const char* PROP_LUA_CLEARCOLOR = "clearcolor|clearColor";
inline constexpr const char* PROP_CENTERCOLOR = "centercolor";
inline constexpr const char* PROP_LUA_CENTERCOLOR = "centercolor|centerColor";
inline constexpr const char* PROP_CENTERALPHA = "centeralpha";
inline constexpr const char* PROP_LUA_CENTERALPHA = "centeralpha|centerAlpha";
// Plural and separate from "images", the key at the head of the painter block.
inline constexpr const char* PROP_CENTERIMAGES = "centerimages";
inline constexpr const char* PROP_LUA_CENTERIMAGES = "centerimages|centerImages";
inline constexpr const char* PROP_BOUNDS = "bounds";
inline constexpr const char* PROP_OFFSETLEFT = "offsetleft";
inline constexpr const char* PROP_LUA_OFFSETLEFT = "offsetleft|offsetLeft";
inline constexpr const char* PROP_OFFSETRIGHT = "offsetright";
inline constexpr const char* PROP_LUA_OFFSETRIGHT = "offsetright|offsetRight";
inline constexpr const char* PROP_OFFSETTOP = "offsettop";
inline constexpr const char* PROP_LUA_OFFSETTOP = "offsettop|offsetTop";
inline constexpr const char* PROP_OFFSETBOTTOM = "offsetbottom";
inline constexpr const char* PROP_LUA_OFFSETBOTTOM = "offsetbottom|offsetBottom";
} // namespace TZ2

namespace TZ2
{
// Scenes and their manager.
inline constexpr const char* PROP_SCENE_COMPONENTS = "scenecomponents";
// Three spellings exist for scene components: "scenecomponents" in property nodes, this one in Lua
// tables, and one with two leading underscores. None of them is a list, so each lookup finds
// exactly one.
inline constexpr const char* PROP_LUA_SCENE_COMPONENTS = "sceneComponents";
inline constexpr const char* PROP_LUA_KEPT_SCENE_COMPONENTS = "__sceneComponents";
inline constexpr const char* PROP_ON_INITIALIZE = "onInitialize";
inline constexpr const char* PROP_ON_ACTIVATE = "onActivate";
inline constexpr const char* PROP_ON_DEACTIVATE = "onDeactivate";
inline constexpr const char* PROP_CREATE_DIALOG = "createDialog";
// Unrelated in text to the demo's command "OPEN_DIALOG", which its scene compares with a literal
// of its own.
inline constexpr const char* PROP_OPEN_DIALOG = "openDialog";
inline constexpr const char* PROP_WAIT = "wait";
} // namespace TZ2

namespace TZ2
{
// Scene transitions. "showdelay" is PROP_SHOW_DELAY.
inline constexpr const char* PROP_TIME = "time";
// Differs from the "showdelay" that transitions also use; the two begin alike but are separate
// keys.
inline constexpr const char* PROP_SHOW_TIME = "showtime";
inline constexpr const char* PROP_DIRECTION = "direction";
inline constexpr const char* PROP_DISTRIBUTION = "distribution";
// The transition keys exist in lower case only, so "movePrevious" does not match.
inline constexpr const char* PROP_MOVE_PREVIOUS = "moveprevious";
inline constexpr const char* PROP_MOVE_NEXT = "movenext";
// The node name of a fade's loading label.
inline constexpr const char* NODE_LOADING_LABEL = "LOADING_LABEL";
} // namespace TZ2
