/*
 * Turns the text sources of a land or of the world map into checked structures, and these into the
 * text of the game's map files. A source passes through three steps in order: a reader that parses
 * it line by line, a check of the rules that span several lines, and the text functions, which
 * check nothing themselves. ReadLand also builds the neighbour lists, which CheckLand walks and
 * the connection and control-point texts print. Nodes and lands are numbered from 1 in the sources
 * but stored from index 0, so look-ups by number subtract 1. Each reader and check stops at the
 * first fault and describes it in error.
 */
#include "MapSource.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <queue>
#include <set>
#include <sstream>

#include "main/QuestLevelDefaults.h"

namespace maptool
{
namespace
{
const int START = 11;
const int PUZZLE = 3;
const int BOSS = 8;
const int LAST_TYPE = 11;
const int MAX_NODES = 50;
const int SCREEN_WIDTH = 1024;
const int SCREEN_HEIGHT = 768;

const std::map<std::string, int> TYPES = {
    {"classic", 0}, {"relapse", 1},        {"strategy", 2},        {"puzzle", 3},
    {"empty", 4},   {"double-classic", 5}, {"double-relapse", 6},  {"double-strategy", 7},
    {"boss", 8},    {"shop", 9},           {"casino", 10},         {"start", 11},
};

// Takes the text only when the whole of it is a decimal number: "12a" stops strtol at the a and is
// refused. A number too large for long comes back clamped to the limits of long, so the range test
// refuses that too. On failure value keeps what it had.
bool Number(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long read = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || read < -1000000 || read > 1000000)
        return false;
    value = static_cast<int>(read);
    return true;
}

// Wants exactly count numbers: for a count of 2, "5" ends with i at 1 and "5,6,7" meets i == count
// at the third part, and both fail. Parts read before a failure have already been written to
// values, so a caller must not use them after false.
bool Numbers(const std::string& text, int* values, size_t count)
{
    std::stringstream parts(text);
    std::string part;
    size_t i = 0;
    while (std::getline(parts, part, ','))
    {
        if (i == count || !Number(part, values[i]))
            return false;
        ++i;
    }
    return i == count;
}

bool Colour(const std::string& text, unsigned& value)
{
    // The length and the digits are tested first because strtoul alone would also take a sign,
    // leading spaces, a 0x prefix or a shorter number. "FF8000" gives 0xFF8000, red in the highest
    // of the three bytes.
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    value = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

// True when a playable node (a level or the boss) lets the way go on.
bool Completable(int type) { return (type >= 0 && type <= 3) || (type >= 5 && type <= 8); }

// The lines a level plays: -1 is the board's default.
int PlayedLines(const Node& node) { return node.lines == -1 ? QuestLevelDefaults::LINES : node.lines; }

// Splits at any run of spaces or tabs, so columns in a source may be aligned freely. A blank line,
// or one that held only a comment, gives an empty list, which the readers skip.
std::vector<std::string> Words(const std::string& text)
{
    std::stringstream words(text);
    std::vector<std::string> w;
    for (std::string word; words >> word;)
        w.push_back(word);
    return w;
}

// "bend <from> <to> <x,y>...", as both sources write it.
bool ReadBend(const std::vector<std::string>& w, Bend& bend)
{
    // w[1] and w[2] exist because both callers accept a bend line only with four words or more,
    // which also means at least one point. Points are appended, so bend has to come in empty.
    if (!Number(w[1], bend.from) || !Number(w[2], bend.to))
        return false;
    for (size_t i = 3; i < w.size(); ++i)
    {
        std::array<int, 2> point{};
        if (!Numbers(w[i], point.data(), 2))
            return false;
        bend.points.push_back(point);
    }
    return true;
}

std::string Join(const std::vector<int>& values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? " " : "") + std::to_string(values[i]);
    return text;
}
} // namespace

// Values are checked as their line is read; whatever refers to a node by number waits until the
// whole file is in, so links, ambients and pockets may stand before their nodes. After a fault
// land holds only what was read up to then.
bool ReadLand(const std::string& path, Land& land, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    land = Land();
    land.source = path;
    // The template for nodes: a settings line changes it and every node line starts as a copy of
    // it. A settings line therefore affects the nodes below it, up to the next one, and not those
    // above.
    Node settings;
    std::string text;
    int lineNumber = 0;
    // Always returns false, so that a fault can be recorded and the function left in one
    // statement.
    auto fault = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (std::getline(in, text))
    {
        ++lineNumber;
        if (text.find('\r') != std::string::npos)
            return fault("CR in the source");
        // A # starts a comment unless a quote comes before it, so a title such as "Level #3" keeps
        // its # while a quote inside a comment opens no title. The title is cut off before the
        // line is split, so its spaces add no words, and whatever follows the closing quote is
        // dropped.
        const size_t hash = text.find('#');
        std::string title;
        const size_t quote = text.find('"');
        if (quote != std::string::npos && (hash == std::string::npos || quote < hash))
        {
            const size_t close = text.find('"', quote + 1);
            if (close == std::string::npos)
                return fault("a title without its closing quote");
            title = text.substr(quote + 1, close - quote - 1);
            text = text.substr(0, quote);
        }
        else if (hash != std::string::npos)
            text = text.substr(0, hash);
        const std::vector<std::string> w = Words(text);
        if (w.empty())
            continue;
        const std::string& key = w[0];
        // Each branch tests the number of words along with the key, so a known key with too few or
        // too many words falls through to the last branch as malformed. The branches can then
        // index w without further tests.
        if (key == "land" && w.size() == 2)
        {
            if (!Number(w[1], land.number) || land.number < 1 || land.number > 8)
                return fault("the land is 1 to 8");
        }
        else if (key == "theme" && w.size() == 2)
            land.theme = w[1];
        else if (key == "seed" && w.size() == 2)
        {
            int seed = 0;
            if (!Number(w[1], seed) || seed < 1)
                return fault("the seed is a positive number");
            land.seed = static_cast<unsigned>(seed);
        }
        else if (key == "width" && w.size() == 2)
        {
            if (!Number(w[1], land.width) || land.width < SCREEN_WIDTH || land.width > 3 * SCREEN_WIDTH)
                return fault("the width is 1024 to 3072");
        }
        else if (key == "screens" && w.size() >= 2)
        {
            for (size_t i = 1; i < w.size(); ++i)
            {
                // Row comes first: "0,2" is the top row's third screen. Cells are only ever set,
                // so several screens lines add up.
                int cell[2];
                if (!Numbers(w[i], cell, 2) || cell[0] < 0 || cell[0] > 2 || cell[1] < 0 || cell[1] > 2)
                    return fault("a screen is row,column with both 0 to 2");
                land.screens[cell[0]][cell[1]] = 1;
            }
        }
        else if (key == "colours" && w.size() == 8)
        {
            for (size_t i = 0; i < 7; ++i)
                if (!Colour(w[i + 1], land.colours[i]))
                    return fault("colours are RRGGBB");
        }
        else if (key == "settings" && w.size() == 5)
        {
            if (!Number(w[1], settings.aesthetic) ||
                !Numbers(w[2], settings.powerups.data(), settings.powerups.size()) ||
                !Numbers(w[3], settings.colourLines.data(), 3) || !Numbers(w[4], settings.speedLines.data(), 4))
                return fault("settings: aesthetic, " + std::to_string(settings.powerups.size()) +
                             " power-up weights, 3 colour lines, 4 speed lines");
        }
        else if (key == "node" && w.size() == 14)
        {
            // Fourteen words are the key, the number, the type and eleven values. The title is not
            // among them, as it was cut off above.
            Node node = settings;
            node.sourceLine = lineNumber;
            node.title = title;
            auto type = TYPES.find(w[2]);
            if (type == TYPES.end())
                return fault("unknown node type " + w[2]);
            node.type = type->second;
            // The order of this table is the order of the words in a node line: word i + 3 goes to
            // field i. A new column needs its field here, and the word count and the loop limit
            // raised with it.
            int* fields[] = {&node.x,     &node.y,      &node.lines,  &node.speed,   &node.colours, &node.rows,
                             &node.hidden, &node.secret, &node.coins, &node.goalType, &node.goal};
            if (!Number(w[1], node.number))
                return fault("a node number");
            for (size_t i = 0; i < 11; ++i)
                if (!Number(w[i + 3], *fields[i]))
                    return fault("node: number type x y lines speed colours rows hidden secret coins goal-type goal \"title\"");
            if (title.empty() || title.find_first_of("\"\r\n") != std::string::npos)
                return fault("a node needs a title");
            land.nodes.push_back(node);
        }
        else if (key == "link" && w.size() >= 3)
        {
            int from = 0;
            if (!Number(w[1], from))
                return fault("link: a node and its neighbours");
            for (size_t i = 2; i < w.size(); ++i)
            {
                int to = 0;
                if (!Number(w[i], to))
                    return fault("link: a node and its neighbours");
                land.links.push_back({from, to});
            }
        }
        else if (key == "bend" && w.size() >= 4)
        {
            Bend bend;
            if (!ReadBend(w, bend))
                return fault("bend: two nodes and x,y points");
            land.bends.push_back(bend);
        }
        else if (key == "ambient" && w.size() == 3)
        {
            std::array<int, 2> ambient{};
            if (!Number(w[1], ambient[0]) || !Number(w[2], ambient[1]) || ambient[1] < 1 || ambient[1] > 26)
                return fault("ambient: a node and 1 to 26 covers");
            land.ambients.push_back(ambient);
        }
        else if (key == "pocket" && w.size() == 2)
        {
            int node = 0;
            if (!Number(w[1], node))
                return fault("pocket: a node");
            land.pockets.push_back(node);
        }
        else
            return fault("unknown or malformed line");
    }
    lineNumber = 0;
    if (land.number == 0)
        return fault("no land line");
    const int count = static_cast<int>(land.nodes.size());
    for (const auto& ambient : land.ambients)
        if (ambient[0] < 1 || ambient[0] > count)
            return fault("ambient covers for node " + std::to_string(ambient[0]) + ", which the land does not have");
    for (int pocket : land.pockets)
        if (pocket < 1 || pocket > count)
            return fault("a pocket for node " + std::to_string(pocket) + ", which the land does not have");
    // One list per node, even for a node without links, so that the other functions can index
    // neighbours by node without a test.
    land.neighbours.assign(land.nodes.size(), std::vector<int>());
    for (const auto& link : land.links)
    {
        if (link[0] < 1 || link[0] > count || link[1] < 1 || link[1] > count || link[0] == link[1])
            return fault("a link between " + std::to_string(link[0]) + " and " + std::to_string(link[1]) +
                         " names no other node");
        // Enters the link at both ends: link 2 5 puts 5 in the list at index 1 and 2 in the list
        // at index 4. Because of that, a later link 5 2 finds 2 already known and is refused like
        // a repeated 2 5. The order of the link lines becomes the order of each list.
        for (int side = 0; side < 2; ++side)
        {
            std::vector<int>& list = land.neighbours[link[side] - 1];
            const int other = link[1 - side];
            for (int known : list)
                if (known == other)
                    return fault("nodes " + std::to_string(link[0]) + " and " + std::to_string(link[1]) +
                                 " are linked twice");
            list.push_back(other);
        }
    }
    return true;
}

// Expects a land from ReadLand, whose neighbour lists match the nodes in number and hold only
// numbers in range; the walk below indexes by them unchecked.
bool CheckLand(const Land& land, std::string& error)
{
    const int count = static_cast<int>(land.nodes.size());
    const std::string name = (land.source.empty() ? "" : land.source + ": ") + "land " + std::to_string(land.number);
    if (count < 2 || count > MAX_NODES)
    {
        error = name + ": " + std::to_string(count) + " nodes, not 2 to " + std::to_string(MAX_NODES);
        return false;
    }
    // The picture reaches to the rightmost and lowest screen in use: screens 0,1 and 1,0 give 2048
    // by 1536. A width line can only narrow this, as 1500 does here; a larger one changes nothing.
    int width = 0, height = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (land.screens[r][c])
            {
                width = std::max(width, (c + 1) * SCREEN_WIDTH);
                height = std::max(height, (r + 1) * SCREEN_HEIGHT);
            }
    if (land.width)
        width = std::min(width, land.width);
    int starts = 0, bosses = 0, start = -1, boss = -1, longest = -1;
    const auto at = [&](int i) {
        return name + ", node " + std::to_string(i + 1) + " (line " + std::to_string(land.nodes[i].sourceLine) + ")";
    };
    for (int i = 0; i < count; ++i)
    {
        const Node& node = land.nodes[i];
        const std::string where = at(i);
        // Links, bends and covers find a node at its number minus 1, so each number has to match
        // the node's position in the list.
        if (node.number != i + 1)
        {
            error = where + ": numbered " + std::to_string(node.number);
            return false;
        }
        if (node.type < 0 || node.type > LAST_TYPE)
        {
            error = where + ": type " + std::to_string(node.type);
            return false;
        }
        // The margin tests must stay in front of the screen look-up. They leave x at 40 to 3032
        // and y at 40 to 2264 at most, which keeps r and c within 0 to 2 when screens is indexed.
        // A node at (1100, 800) has r = 1 and c = 1. With no screens at all, width and height are
        // 0 and each node fails here.
        const int r = node.y / SCREEN_HEIGHT, c = node.x / SCREEN_WIDTH;
        if (node.x < 40 || node.y < 40 || node.x > width - 40 || node.y > height - 40 || !land.screens[r][c])
        {
            error = where + ": (" + std::to_string(node.x) + ", " + std::to_string(node.y) + ") is on no screen";
            return false;
        }
        starts += node.type == START;
        bosses += node.type == BOSS;
        if (node.type == START)
            start = i;
        // The else below keeps the boss itself out of the search for the longest level. On equal
        // line counts the earlier node stays the longest.
        if (node.type == BOSS)
            boss = i;
        // A puzzle is played by its moves, not by fed lines.
        else if (Completable(node.type) && node.type != PUZZLE &&
                 (longest == -1 || PlayedLines(node) > PlayedLines(land.nodes[longest])))
            longest = i;
    }
    if (starts != 1 || bosses != 1)
    {
        error = name + ": " + std::to_string(starts) + " start and " + std::to_string(bosses) +
                " boss nodes, not one of each";
        return false;
    }
    // The boss is the land's climax: no level of the land feeds more lines.
    if (longest != -1 && PlayedLines(land.nodes[boss]) < PlayedLines(land.nodes[longest]))
    {
        const int lines = land.nodes[boss].lines;
        // A boss that relies on the default is shown as -1 together with the count it stands for,
        // so the message can be matched to the source.
        error = at(boss) + ": the boss's lines, " +
                (lines == -1 ? "-1 (the board's " + std::to_string(PlayedLines(land.nodes[boss])) + ")"
                             : std::to_string(lines)) +
                ", are fewer than the " + std::to_string(PlayedLines(land.nodes[longest])) + " of node " +
                std::to_string(longest + 1) + ", the land's longest level";
        return false;
    }
    // The way goes on only through nodes that can be completed.
    std::vector<bool> reached(count, false);
    // A breadth-first walk over node indexes from the start. It can rely on start being set, since
    // exactly one start node was counted above.
    std::queue<int> open;
    reached[start] = true;
    open.push(start);
    while (!open.empty())
    {
        // This at is a node index and hides the lambda of the same name within the loop.
        const int at = open.front();
        open.pop();
        // A node that can't be completed counts as reached, but the walk does not go on from it: a
        // shop may end a branch, while a node whose only link leads through that shop is reported.
        // The start is not completable either and needs its exception, or the walk would end at
        // once.
        if (at != start && !Completable(land.nodes[at].type))
            continue;
        for (int next : land.neighbours[at])
            if (!reached[next - 1])
            {
                // Marked when queued rather than when taken out, so that a node with several
                // reached neighbours enters the queue only once.
                reached[next - 1] = true;
                open.push(next - 1);
            }
    }
    for (int i = 0; i < count; ++i)
        if (!reached[i])
        {
            error = name + ", node " + std::to_string(i + 1) + ": not reachable from the start";
            return false;
        }
    return true;
}

std::string MapDataText(const Land& land)
{
    std::string text = "Quarrix land " + std::to_string(land.number) + " map data\n";
    text += "number x y type aesthetic lines speed colours rows hidden secret - coins goal goalvalue - powerups colourlines "
            "speedlines \"title\"\n";
    for (const Node& node : land.nodes)
    {
        // The order follows the header line above, not the node line of the source: here x and y
        // come before the type. The two fixed -1 values fill the columns that the header marks
        // with a dash.
        std::vector<int> numbers = {node.number, node.x,      node.y,      node.type,  node.aesthetic,
                                    node.lines,  node.speed,  node.colours, node.rows, node.hidden,
                                    node.secret, -1,          node.coins,   node.goalType, node.goal, -1};
        numbers.insert(numbers.end(), node.powerups.begin(), node.powerups.end());
        numbers.insert(numbers.end(), node.colourLines.begin(), node.colourLines.end());
        numbers.insert(numbers.end(), node.speedLines.begin(), node.speedLines.end());
        text += Join(numbers) + " \"" + node.title + "\"\n";
    }
    return text;
}

// Each line starts with the node's own number, so a single link between 1 and 2 gives "1 2" and "2
// 1". A node without links still gets its line.
std::string ConnectionText(const Land& land)
{
    std::string text;
    for (size_t i = 0; i < land.nodes.size(); ++i)
    {
        std::vector<int> line = {static_cast<int>(i) + 1};
        line.insert(line.end(), land.neighbours[i].begin(), land.neighbours[i].end());
        text += Join(line) + "\n";
    }
    return text;
}

// Every point is moved down by the same amount, bends included. With node 1 at (100, 200), node 2
// at (300, 200) and "bend 2 1 250,180 150,190", the bend runs backwards and the line is "1 2 100
// 230 150 220 250 210 300 230".
std::string ControlPointsText(const Land& land)
{
    std::string text;
    const int count = static_cast<int>(land.nodes.size());
    for (int a = 1; a <= count; ++a)
        for (int b : land.neighbours[a - 1])
        {
            // Each link stands in the lists of both its nodes; skipping the lower neighbour leaves
            // one line per pair.
            if (b < a)
                continue;
            const Node& from = land.nodes[a - 1];
            const Node& to = land.nodes[b - 1];
            std::vector<int> line = {a, b, from.x, from.y + STAND_BELOW_CENTRE};
            // The bends as the picture draws them, whichever way they were written.
            for (const Bend& bend : land.bends)
            {
                if (bend.from == a && bend.to == b)
                    for (const auto& p : bend.points)
                        line.insert(line.end(), {p[0], p[1] + STAND_BELOW_CENTRE});
                if (bend.from == b && bend.to == a)
                    for (auto p = bend.points.rbegin(); p != bend.points.rend(); ++p)
                        line.insert(line.end(), {(*p)[0], (*p)[1] + STAND_BELOW_CENTRE});
            }
            line.insert(line.end(), {to.x, to.y + STAND_BELOW_CENTRE});
            text += Join(line) + "\n";
        }
    return text;
}

namespace
{
// ReadWorld accepts only these names for an island, whereas the theme line of a land takes any
// word.
const char* const THEMES[] = {"jungle", "underwater", "city", "snow", "garden", "desert", "bomb", "alien"};
const int WORLD_LANDS = 8;
} // namespace

bool ReadWorld(const std::string& path, World& world, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    world = World();
    // Set by the bare world line and tested only after the last line, so that line may stand
    // anywhere in the source.
    bool named = false;
    std::string text;
    int lineNumber = 0;
    auto fault = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (std::getline(in, text))
    {
        ++lineNumber;
        if (text.find('\r') != std::string::npos)
            return fault("CR in the source");
        const size_t hash = text.find('#');
        if (hash != std::string::npos)
            text = text.substr(0, hash);
        const std::vector<std::string> w = Words(text);
        if (w.empty())
            continue;
        const std::string& key = w[0];
        if (key == "world" && w.size() == 1)
            named = true;
        else if (key == "seed" && w.size() == 2)
        {
            int seed = 0;
            if (!Number(w[1], seed) || seed < 1)
                return fault("the seed is a positive number");
            world.seed = static_cast<unsigned>(seed);
        }
        else if (key == "sea" && w.size() == 6)
        {
            for (size_t i = 0; i < 5; ++i)
                if (!Colour(w[i + 1], world.sea[i]))
                    return fault("colours are RRGGBB");
        }
        else if (key == "island" && w.size() == 8)
        {
            Island island;
            island.sourceLine = lineNumber;
            island.theme = w[2];
            if (!Number(w[1], island.land) || !Number(w[3], island.x) || !Number(w[4], island.y))
                return fault("island: land theme x y ground shore accent");
            if (std::find(std::begin(THEMES), std::end(THEMES), island.theme) == std::end(THEMES))
                return fault("unknown theme " + island.theme);
            for (size_t i = 0; i < 3; ++i)
                if (!Colour(w[i + 5], island.colours[i]))
                    return fault("colours are RRGGBB");
            world.islands.push_back(island);
        }
        else if (key == "bend" && w.size() >= 4)
        {
            Bend bend;
            if (!ReadBend(w, bend))
                return fault("bend: two lands and x,y points");
            // Either direction will do: 3 4 and 4 3 pass, while 3 5, 3 3 and 8 9 are refused. This
            // needs no islands, so it is tested at once and a bend may stand before the islands it
            // joins.
            if (std::abs(bend.from - bend.to) != 1 || std::min(bend.from, bend.to) < 1 ||
                std::max(bend.from, bend.to) > WORLD_LANDS)
                return fault("a bend joins two consecutive lands 1 to 8");
            world.bends.push_back(bend);
        }
        else
            return fault("unknown or malformed line");
    }
    lineNumber = 0;
    if (!named)
        return fault("no world line");
    return true;
}

bool CheckWorld(const World& world, std::string& error)
{
    // Comes first because the loop below indexes a fixed number of islands.
    if (static_cast<int>(world.islands.size()) != WORLD_LANDS)
    {
        error = "world: " + std::to_string(world.islands.size()) + " islands, not " + std::to_string(WORLD_LANDS);
        return false;
    }
    // Half of 150 is 75, so a button's centre may lie from 75 to 1973 across and from 75 to 693
    // down.
    const int half = WORLD_BUTTON_SIZE / 2;
    for (int i = 0; i < WORLD_LANDS; ++i)
    {
        const Island& island = world.islands[i];
        const std::string where = "world, island " + std::to_string(i + 1) + " (line " +
                                  std::to_string(island.sourceLine) + ")";
        // The route joins islands that are neighbours in the list, so their order there has to be
        // the order of the lands.
        if (island.land != i + 1)
        {
            error = where + ": for land " + std::to_string(island.land);
            return false;
        }
        if (island.x - half < 0 || island.y - half < 0 || island.x + half > WORLD_WIDTH ||
            island.y + half > WORLD_HEIGHT)
        {
            error = where + ": its button at (" + std::to_string(island.x) + ", " + std::to_string(island.y) +
                    ") leaves the picture";
            return false;
        }
    }
    return true;
}

// Only the two ends are lowered to the standing point; bends are used as written, unlike those of
// a land. Land 1 at (200, 300), land 2 at (500, 400) and a bend at 350,380 give "1 2 200 356 350
// 380 500 456".
std::string WorldControlPointsText(const World& world)
{
    std::string text;
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (size_t i = 0; i + 1 < world.islands.size(); ++i)
    {
        const Island& from = world.islands[i];
        const Island& to = world.islands[i + 1];
        std::vector<int> line = {from.land, to.land, from.x, from.y + STAND_BELOW_BUTTON_CENTRE};
        for (const Bend& bend : world.bends)
        {
            if (bend.from == from.land && bend.to == to.land)
                for (const auto& p : bend.points)
                    line.insert(line.end(), {p[0], p[1]});
            if (bend.from == to.land && bend.to == from.land)
                for (auto p = bend.points.rbegin(); p != bend.points.rend(); ++p)
                    line.insert(line.end(), {(*p)[0], (*p)[1]});
        }
        line.insert(line.end(), {to.x, to.y + STAND_BELOW_BUTTON_CENTRE});
        text += Join(line) + "\n";
    }
    return text;
}
} // namespace maptool
