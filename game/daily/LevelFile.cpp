/*
 * Builds a level as a tree of JSON objects and dumps it to text. Small helpers return fragments (a
 * renderer, a collider, a transform), from which the tile, boat and passenger builders make whole
 * objects for Write to hang under the root. Parts refer to one another by string ids, made from a
 * prefix that Write gives each boat and passenger. The JSON type keeps keys in the order they were
 * added, so the order of the statements here shows in the output.
 */
#include "game/daily/LevelFile.h"

#include <cmath>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <vector>

namespace dockyard {
namespace {

using Json = nlohmann::ordered_json;
using solver::Axis;
using solver::Block;
using solver::Direction;
using solver::PuzzleModel;

// A gate's side in the tile's own frame; the boats written here are never turned, so it is
// the world direction.
const char* WayName(Direction d) {
    // Model directions are in the board's plane: x is right and the model's second axis is world
    // z, forward. The return after the switch serves a value outside the four.
    switch (d) {
        case Direction::PlusX:
            return "right";
        case Direction::MinusX:
            return "left";
        case Direction::PlusZ:
            return "forward";
        case Direction::MinusZ:
            return "backward";
    }
    return "forward";
}

// Halves round away from zero. It keeps long fractions out of the text: a seat at 0.16666 is
// written as 0.1667.
double Round(double v, int digits) {
    const double scale = std::pow(10.0, digits);
    return std::round(v * scale) / scale;
}

// Json::array is spelled out here and below because the library turns a braced list of pairs that
// each begin with a string into an object.
Json Vec(double x, double y, double z) {
    return Json::array({x, y, z});
}

// The id sits beside the type, not among the fields. It is left out when empty, since only
// renderers that another part refers to need one.
Json Renderer(const char* mesh, const std::string& material, const std::string& id = {}) {
    Json c = {{"type", "MeshRenderer"},
              {"fields", {{"mesh", mesh}, {"material", "Materials/" + material + ".json"}}}};
    if (!id.empty()) c["id"] = id;
    return c;
}

Json Box(Json size, Json center = Vec(0, 0, 0)) {
    return {{"type", "BoxCollider"}, {"fields", {{"center", center}, {"size", size}}}};
}

// Gives a whole transform object, not a bare vector, so that a scale or rotation can be added to
// it afterwards.
Json Position(double x, double y, double z) {
    return {{"position", Vec(Round(x, 4), Round(y, 4), Round(z, 4))}};
}

Json Scaled(Json transform, Json scale) {
    transform["scale"] = scale;
    return transform;
}

// Makes one tile about its own origin; BlockObject adds the place along the boat. The Item refers
// to the body's renderer and, for a gate, to the gate object, by ids under `prefix`.
Json TileObject(const std::string& prefix, const solver::Tile& tile) {
    const std::string body = prefix + "body";
    Json item = {{"type", "Item"}, {"fields", {{"meshRenderers", Json::array({{{"ref", body}}})}}}};
    Json obj = {{"name", tile.gate ? "Gate Tile" : "Tile"},
                {"layer", "Block"},
                {"components", Json::array()},
                {"children",
                 Json::array({{{"name", "Body"},
                               {"transform", Scaled(Position(0, -0.05, 0), Vec(0.9, 0.2, 0.9))},
                               {"components", Json::array({Renderer("Box", "Default", body)})}}})}};
    if (tile.gate) {
        const std::string gate = prefix + "gate";
        item["fields"]["isDoorPart"] = true;
        item["fields"]["myWay"] = WayName(tile.facing);
        item["fields"]["doorPart"] = {{"ref", gate}};
        const platform::Vec2i d = solver::StepOf(tile.facing);
        // The leaf is wide along x and thin along z. That suits a gate on a z side; one on an x
        // side is turned a quarter. Opposite sides share a yaw, since the leaf is the same from
        // both faces.
        const int yaw = d.y != 0 ? 0 : 90;
        // With a unit Box mesh the leaf is 0.06 thick, so its outer face is at 0.42 + 0.03 = 0.45,
        // level with the edge of the 0.9 wide body.
        Json transform = Position(0.42 * d.x, 0, 0.42 * d.y);
        transform["rotation"] = Vec(0, yaw, 0);
        obj["children"].push_back(
            {{"name", "Gate"},
             {"id", gate},
             {"transform", transform},
             {"components",
              Json::array({{{"type", "Animation"},
                            {"fields",
                             {{"clips", Json::array({"Animations/Gate.json",
                                                     "Animations/Gate Reverse.json"})}}}}})},
             {"children",
              Json::array({{{"name", "Leaf"},
                            {"transform", Scaled(Position(0, 0.25, 0), Vec(0.7, 0.3, 0.06))},
                            {"components", Json::array({Renderer("Box", "Gate")})}}})}});
    }
    // Added only now because push_back stores a copy: gate fields set on `item` after this would
    // not reach the object.
    obj["components"].push_back(item);
    obj["components"].push_back(Box(Vec(0.8, 0.8, 0.8)));
    return obj;
}

// Makes a boat in coordinates that start at its first tile, with tile k at distance k along the
// axis. The tiles must be in that order and there must be at least one, as the front tile's cell
// places the whole object.
Json BlockObject(const std::string& prefix, const Block& b) {
    const bool alongX = b.axis == Axis::X;
    const int length = int(b.tiles.size());
    // A bare position on the boat's axis, with 0 across it; callers wrap it in a transform
    // themselves.
    const auto along = [&](double k, double y) {
        return alongX ? Vec(Round(k, 4), Round(y, 4), 0) : Vec(0, Round(y, 4), Round(k, 4));
    };
    // The middle between first and last tile centres: 0.5 for two tiles, 1 for three.
    const double middle = (length - 1) / 2.0;
    const std::string colour = solver::ColourName(b.colour);
    const std::string boat = prefix + "boat", top = prefix + "top", pos = prefix + "pos";
    Json seatRefs = Json::array(), seats = Json::array();
    // The boat reaches from -0.5 to length - 0.5. That span is cut into equal parts with a seat in
    // the middle of each: 4 seats on 2 tiles stand at -0.25, 0.25, 0.75 and 1.25. With no seats
    // the loop does not run, so nothing is divided by zero.
    for (int s = 0; s < b.seats; ++s) {
        const std::string id = prefix + "seat" + std::to_string(s);
        seatRefs.push_back({{"ref", id}});
        seats.push_back(
            {{"name", "Seat " + std::to_string(s)},
             {"id", id},
             {"transform", {{"position", along((s + 0.5) * length / b.seats - 0.5, 0.3)}}}});
    }
    const double l = length;
    // A little short of the cells it covers, leaving 0.05 free at each end and side, so boats in
    // neighbouring cells do not touch.
    const Json hullSize = alongX ? Vec(l - 0.1, 1.0, 0.9) : Vec(0.9, 1.0, l - 0.1);
    const Json hullScale = alongX ? Vec(l - 0.05, 0.25, 0.95) : Vec(0.95, 0.25, l - 0.05);
    const Json topScale = alongX ? Vec(l - 0.2, 0.1, 0.8) : Vec(0.8, 0.1, l - 0.2);
    Json children = Json::array();
    for (int k = 0; k < length; ++k) {
        Json t = TileObject(prefix + "t" + std::to_string(k), b.tiles[std::size_t(k)]);
        // Before the children, as the tool writes it.
        Json ordered = {{"name", t["name"]},
                        {"layer", t["layer"]},
                        {"components", t["components"]},
                        {"children", t["children"]}};
        ordered["transform"] = {{"position", along(k, 0)}};
        children.push_back(ordered);
    }
    const Json mid = along(middle, 0);
    children.push_back({{"name", "BoatPos"}, {"id", pos}});
    // The top starts inactive. Its scale is on the Canopy child, so the Top object that the mover
    // refers to stays unscaled.
    Json boatChildren = Json::array(
        {{{"name", "Hull"},
          {"transform", Scaled({{"position", along(middle, -0.3)}}, hullScale)},
          {"components", Json::array({Renderer("Box", colour)})}},
         {{"name", "Top"},
          {"id", top},
          {"active", false},
          {"transform", {{"position", along(middle, 0.75)}}},
          {"children", Json::array({{{"name", "Canopy"},
                                     {"transform", {{"scale", topScale}}},
                                     {"components", Json::array({Renderer("Box", colour)})}}})}}});
    // Seats go under the boat object, beside the hull, so they follow it when it moves apart from
    // the tiles.
    for (const Json& s : seats) boatChildren.push_back(s);
    children.push_back({{"name", "Boat"}, {"id", boat}, {"children", boatChildren}});
    const platform::Vec2i first = b.tiles.front().cell;
    // The collider's centre is taken from `mid`, whose cross coordinate is 0: for three tiles
    // along x it is (1, 0.2, 0) with size (2.9, 1, 0.9).
    return {{"name", b.name},
            {"layer", "Boat"},
            {"transform", Position(first.x, 0, first.y)},
            {"components",
             Json::array({{{"type", "ItemMover"},
                           {"fields",
                            {{"ItemColor", colour},
                             {"seatPoses", seatRefs},
                             {"boat", {{"ref", boat}}},
                             {"boatTop", {{"ref", top}}},
                             {"boatPos", {{"ref", pos}}},
                             {"directionX", alongX}}}},
                          Box(hullSize, Vec(mid[0].get<double>(), 0.2, mid[2].get<double>()))})},
            {"children", children}};
}

// Makes one passenger standing at (x, 0, z). The WaterDrop fields point at the rig, character,
// animator, body renderer and trail by ids given further down, so an id changed in one place must
// change in both. The trail has playOnEnable off and hangs under the rig beside the character, so
// it moves with the rig.
Json PassengerObject(const std::string& prefix, const std::string& colour, double x, double z) {
    const std::string rig = prefix + "rig", ch = prefix + "ch", body = prefix + "body",
                      anim = prefix + "anim", trail = prefix + "trail";
    return {
        {"name", "Passenger " + colour},
        {"transform", Position(x, 0, z)},
        {"components",
         Json::array({{{"type", "WaterDrop"},
                       {"fields",
                        {{"_rigList", Json::array({{{"ref", rig}}})},
                         {"ch", {{"ref", ch}}},
                         {"animator", {{"ref", anim}}},
                         {"MeshRenderer", {{"ref", body}}},
                         {"bubbleTrail", {{"ref", trail}}},
                         {"Color", colour}}}},
                      {{"type", "Animator"},
                       {"id", anim},
                       {"fields",
                        {{"states", Json::array({{{"name", "Dive"}}, {{"name", "Sitting"}}})}}}}})},
        {"children",
         Json::array(
             {{{"name", "Rig"},
               {"id", rig},
               {"transform", Position(0, 0.25, 0)},
               {"children",
                Json::array(
                    {{{"name", "Character"},
                      {"id", ch},
                      {"components",
                       Json::array({{{"type", "Outline"}, {"fields", {{"color", Vec(1, 1, 1)}}}}})},
                      {"children",
                       Json::array(
                           {{{"name", "Body"},
                             {"transform", {{"scale", Vec(0.35, 0.25, 0.35)}}},
                             {"components", Json::array({Renderer("Capsule", colour, body)})}}})}},
                     {{"name", "Trail"},
                      {"id", trail},
                      {"components", Json::array({{{"type", "ParticleSystem"},
                                                   {"fields",
                                                    {{"playOnEnable", false},
                                                     {"lifetime", 0.4},
                                                     {"emitCount", 6},
                                                     {"startSpeed", 0.6},
                                                     {"color", Json::array({0.20, 0.45, 0.95,
                                                                            0.6})}}}}})}}})}}})}};
}

}  // namespace

std::string LevelFile::Write(const PuzzleModel& m, int par, int levelTime,
                             const std::string& name) {
    const int columns = m.sizeX, rows = m.sizeY;
    // Integer division: the entry is the middle column for an odd width and the one right of the
    // middle for an even one, so 5 gives 2 and 6 gives 3.
    const platform::Vec2i entry{columns / 2, rows - 1};
    // With 6 rows the last row's centre is at 5 and the spawn point at 6.4, clear of the board.
    const double spawnX = entry.x, spawnZ = rows + 0.4;
    // The ground is centred on the board and 24 larger than it both ways, so it reaches 12 beyond
    // each edge.
    Json children = Json::array(
        {{{"name", "GridSpawnPoint"}, {"id", "gridSpawn"}},
         {{"name", "SpawnPoint"}, {"id", "spawn"}, {"transform", Position(spawnX, 0, spawnZ)}},
         {{"name", "Ground"},
          {"layer", "Ground"},
          {"transform", Position((columns - 1) / 2.0, -0.5, (rows - 1) / 2.0)},
          {"components", Json::array({Box(Vec(columns + 24, 0.2, rows + 24))})}}});
    // What follows the number in an id begins with a letter, so boats b1 and b11 cannot produce
    // the same id.
    for (std::size_t b = 0; b < m.blocks.size(); ++b)
        children.push_back(BlockObject("b" + std::to_string(b), m.blocks[b]));
    for (const platform::Vec2i& o : m.obstacles)
        children.push_back(
            {{"name", "Obstacle"},
             {"tag", "Block"},
             {"layer", "Block"},
             {"components", Json::array({Box(Vec(0.8, 0.8, 0.8))})},
             {"children",
              Json::array({{{"name", "Rock"},
                            {"transform", {{"scale", Vec(0.8, 0.6, 0.8)}}},
                            {"components", Json::array({Renderer("Box", "Obstacle")})}}})},
             {"transform", Position(o.x, 0, o.y)}});
    const double queue = double(m.queue.size());
    // The queue stands in a straight line away from the board, one unit apart, its first passenger
    // on the spawn point.
    for (std::size_t p = 0; p < m.queue.size(); ++p)
        children.push_back(PassengerObject("p" + std::to_string(p), solver::ColourName(m.queue[p]),
                                           spawnX, spawnZ + double(p)));
    // The larger of what the length and the width ask for. A 5 x 6 board with 20 passengers gives
    // 6 + 10 + 2.5 = 18.5 against 7. The camera's z below moves towards the queue too, here to 2.5
    // + 7 + 1 = 10.5.
    const double view = std::max(rows + queue * 0.5 + 2.5, columns * 0.9 + 2.5);
    Json fields = {{"LevelTime", levelTime},
                   {"GridSize", Json::array({columns, rows})},
                   {"SpawnPoint", {{"ref", "spawn"}}},
                   {"GridSpawnPoint", {{"ref", "gridSpawn"}}},
                   {"camPos", Vec((columns - 1) / 2.0, 20, (rows - 1) / 2.0 + queue * 0.35 + 1)},
                   {"camPov", Round(view, 2)},
                   {"Par", par}};
    const Json level = {
        {"root",
         {{"name", name},
          {"components", Json::array({{{"type", "LevelProperties"}, {"fields", fields}}})},
          {"children", children}}}};
    // An indent of one space and a closing newline; changing either changes the bytes of every
    // level written.
    return level.dump(1) + "\n";
}

}  // namespace dockyard
