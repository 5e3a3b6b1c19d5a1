/*
 * Gives agents pathfinding and crowd steering on flat ground: Recast turns the outline into
 * walkable tiles, and Detour's tile cache cuts obstacle holes into them. NavMesh and the two
 * components are thin fronts to one NavWorld per World. Build only checks and stores the ground,
 * and the first Ready that needs the mesh makes it. Enabled components register with NavWorld;
 * each fixed step then carves obstacles, prepares agents, updates the crowd and writes the results
 * to the transforms, in that order. A destination set on an agent is just a stored field until the
 * next step reads it.
 */
#include "engine/Nav.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

namespace {

// The ground is flat at y = 0; the mesh is built in a slab around it.
constexpr float kCellHeight = 0.1f;
constexpr float kSlabBottom = -1.f, kSlabTop = 1.f;
// In cells of 0.1 these come to a height of 20 and a climb of 2.
constexpr float kWalkableHeight = 2.f, kWalkableClimb = 0.2f;
// Limits the layers taken from one tile, and sizes the tile limits of both the cache and the mesh.
constexpr int kMaxLayers = 4;
// WalkableFlags puts this bit on the polygons and the query filter in Make asks for it, so the two
// must agree.
constexpr unsigned short kWalkFlag = 1;
// Obstacles stand from below the ground to above it so they cut every layer cell at ground level.
constexpr float kObstacleBase = -0.5f, kObstacleHeight = 2.f;
// An agent this close to the end of its path has arrived.
constexpr float kArriveEpsilon = 0.02f;
constexpr float kNearFirst = 0.5f;  // half extent of the first, small nearest-polygon query
// Bounds the update loop in Carve, so a cache that never reports itself up to date cannot hang a
// step.
constexpr int kMaxTileCacheUpdates = 4096;

// Tile layers are tiny; they are stored as they are.
struct PlainCompressor : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        // Refused before the copy, which would otherwise run past the end of the caller's buffer.
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// The tile cache runs this on a tile's polygons while it creates their mesh data. Detour's filters
// pass over polygons whose flags are 0, so without the flag queries would find nothing.
struct WalkableFlags : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
            polyFlags[i] = kWalkFlag;
        }
    }
};

// Detour objects come from its own allocator and need their matching free call instead of delete.
// The overloads let one deleter serve all four unique_ptr types.
struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

// Twice the signed area of the triangle o, a, b, positive for a counter-clockwise turn: (0,0),
// (1,0), (0,1) gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Needs a, b, c counter-clockwise. Points on an edge count as inside, so Triangulate does not
    // clip an ear that touches another corner.
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a simple polygon; false when it is not one (no ear found).
bool Triangulate(std::vector<Vector2> poly, std::vector<int>& tris) {
    // Twice the signed area of the outline; only its sign is used, to find the winding.
    float area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vector2& a = poly[i];
        const Vector2& b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    std::vector<int> idx(poly.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    if (area < 0) std::reverse(idx.begin(), idx.end());  // counter-clockwise from here on
    // Each pass cuts off one corner as a triangle, so n corners end as n - 2 triangles and a
    // square as 2. The entries in tris are indices into the original outline, also when idx was
    // reversed.
    while (idx.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vector2 a = poly[static_cast<size_t>(ia)], b = poly[static_cast<size_t>(ib)],
                    c = poly[static_cast<size_t>(ic)];
            if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
            bool inside = false;
            for (int j : idx)
                if (j != ia && j != ib && j != ic && InTriangle(poly[static_cast<size_t>(j)], a, b, c)) {
                    inside = true;
                    break;
                }
            if (inside) continue;
            tris.insert(tris.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        // A whole round without an ear means no further progress is possible; leaving here also
        // keeps the loop from running forever.
        if (!clipped) return false;
    }
    if (idx.size() == 3) tris.insert(tris.end(), {idx[0], idx[1], idx[2]});
    return !tris.empty();
}

// A round shape has a single radius, so the larger ground axis decides: a scale of (2, 5, -3)
// gives 3, and the height plays no part.
float MaxScaleXZ(const Transform* t) {
    Vector3 s = t->lossyScale();
    return std::max(std::fabs(s.x), std::fabs(s.z));
}

}  // namespace

// The navigation of one engine world: the tile cache holds the ground's layers and the obstacles'
// holes, the mesh is rebuilt per touched tile, the crowd walks the agents.
class NavWorld {
public:
    explicit NavWorld(World& w) {
        // Physics steps first in a fixed step; the agents move last, so what is drawn is where they are.
        Physics::Attach(w);
        // The hook keeps a pointer to this object, so the NavWorld must live as long as the World
        // runs fixed steps.
        w.AddFixedStepHook([this](float dt) { Step(dt); });
    }
    ~NavWorld() { Release(); }

    // Checks the ground and keeps it; the tiles are made when something first needs the mesh (an agent
    // or obstacle at a fixed step, a query), so a scene that builds its battlefield up front pays for
    // it only when a unit walks. The mesh is the same whenever it is made.
    bool Build(const std::vector<Vector2>& ground, const NavMeshBuildSettings& s) {
        // The old mesh goes before the new ground is checked, so after a false return there is no
        // mesh at all.
        Release();
        if (ground.size() < 3) {
            Log::Error("nav mesh: the ground needs at least three corners");
            return false;
        }
        std::vector<int> tris;
        if (!Triangulate(ground, tris)) {
            Log::Error("nav mesh: the ground is not a simple polygon");
            return false;
        }
        settings_ = s;
        settings_.cellSize = std::max(0.01f, s.cellSize);
        // At most 128, because Make stores layer sizes in unsigned char header fields.
        settings_.tileCells = std::clamp(s.tileCells, 8, 128);
        settings_.agentRadius = std::max(0.f, s.agentRadius);
        // Stays above the 0.01 that Params uses as its lower bound, so the clamp there has a valid
        // range.
        settings_.maxAgentRadius = std::max(settings_.maxAgentRadius, 0.05f);
        const float cs = settings_.cellSize;
        const int tc = settings_.tileCells;

        float minX = ground[0].x, maxX = minX, minZ = ground[0].y, maxZ = minZ;
        for (const Vector2& p : ground) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.y);
            maxZ = std::max(maxZ, p.y);
        }
        // World size of a tile. With 64 cells of 0.25 it is 16, so ground 40 wide needs ceil(2.5)
        // = 3 tiles, the last one reaching past the edge.
        const float tileW = static_cast<float>(tc) * cs;
        const int tw = std::max(1, static_cast<int>(std::ceil((maxX - minX) / tileW)));
        const int th = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) / tileW)));
        // 4096 tiles with kMaxLayers layers each make 16384, exactly what the 14 tile bits in Make
        // can number.
        if (static_cast<long>(tw) * th > 4096) {
            Log::Error("nav mesh: the ground is too large for cell size {}", cs);
            return false;
        }
        pending_ = Pending{ground, std::move(tris), minX, minZ, tw, th};
        return true;
    }

    // Makes the mesh the last Build asked for, if it is not made yet; false without a mesh.
    bool Ready() {
        // The crowd is the last thing Make creates and a failure releases everything, so its
        // presence stands for a complete mesh.
        if (!pending_) return crowd_ != nullptr;
        // Taken out before building for two reasons: a failed build is not tried again at each
        // step, and the Release that Make calls on failure can't destroy the data Make is reading.
        const Pending wanted = std::move(*pending_);
        pending_.reset();
        return Make(wanted);
    }

private:
    struct Pending {
        std::vector<Vector2> ground;
        std::vector<int> tris;
        float minX, minZ;
        int tw, th;
    };

    bool Make(const Pending& wanted) {
        const std::vector<Vector2>& ground = wanted.ground;
        const std::vector<int>& tris = wanted.tris;
        const float cs = settings_.cellSize;
        const int tc = settings_.tileCells;
        const float minX = wanted.minX, minZ = wanted.minZ;
        const float tileW = static_cast<float>(tc) * cs;
        const int tw = wanted.tw, th = wanted.th;

        std::vector<float> verts;
        // The second coordinate of a ground point is z, so it goes third here, with y at 0.
        for (const Vector2& p : ground) verts.insert(verts.end(), {p.x, 0.f, p.y});
        // Triangles are marked walkable outright with no slope test, so their winding doesn't
        // matter from here on.
        std::vector<unsigned char> areas(tris.size() / 3, RC_WALKABLE_AREA);

        // Worked through for a radius of 0.5 and cells of 0.25: 2 cells are eroded and the border
        // is 5. The border lets a tile see the ground beyond its edge, so erosion does not eat
        // into the seam between two tiles.
        const int walkableRadius = static_cast<int>(std::ceil(settings_.agentRadius / cs));
        const int border = walkableRadius + 3;
        const int walkableHeight = static_cast<int>(std::ceil(kWalkableHeight / kCellHeight));
        const int walkableClimb = static_cast<int>(std::floor(kWalkableClimb / kCellHeight));

        dtTileCacheParams tcp{};
        tcp.orig[0] = minX;
        tcp.orig[1] = kSlabBottom;
        tcp.orig[2] = minZ;
        tcp.cs = cs;
        tcp.ch = kCellHeight;
        tcp.width = tc;
        tcp.height = tc;
        tcp.walkableHeight = kWalkableHeight;
        tcp.walkableRadius = settings_.agentRadius;
        tcp.walkableClimb = kWalkableClimb;
        tcp.maxSimplificationError = 1.3f;
        tcp.maxTiles = tw * th * kMaxLayers;
        tcp.maxObstacles = std::max(1, settings_.maxObstacles);
        tileCache_.reset(dtAllocTileCache());
        // The cache keeps pointers to these three helpers. They are members declared before
        // tileCache_, so they are destroyed after it; keep that order.
        if (!tileCache_ || dtStatusFailed(tileCache_->init(&tcp, &alloc_, &compressor_, &meshProcess_))) {
            Log::Error("nav mesh: tile cache init failed");
            Release();
            return false;
        }

        dtNavMeshParams nmp{};
        nmp.orig[0] = minX;
        nmp.orig[1] = kSlabBottom;
        nmp.orig[2] = minZ;
        nmp.tileWidth = tileW;
        nmp.tileHeight = tileW;
        // Tile and polygon numbers share 22 bits of a polygon reference. For 10 by 10 tiles, 400
        // layers round up to 512, which takes 9 bits and leaves 13, or 8192 polygons a tile.
        const int tileBits =
            std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tw * th * kMaxLayers)))), 14);
        nmp.maxTiles = 1 << tileBits;
        nmp.maxPolys = 1 << (22 - tileBits);
        navMesh_.reset(dtAllocNavMesh());
        if (!navMesh_ || dtStatusFailed(navMesh_->init(&nmp))) {
            Log::Error("nav mesh: mesh init failed");
            Release();
            return false;
        }

        // Created with false, which turns off Recast's logging and timers, so a failed stage shows
        // only in its return value.
        rcContext ctx(false);
        for (int ty = 0; ty < th; ++ty)
            for (int tx = 0; tx < tw; ++tx) {
                float bmin[3] = {minX + static_cast<float>(tx) * tileW, kSlabBottom,
                                 minZ + static_cast<float>(ty) * tileW};
                float bmax[3] = {bmin[0] + tileW, kSlabTop, bmin[2] + tileW};
                // The box grows on x and z by the same border that size adds in cells; the two
                // must match or the grid would not cover the box.
                bmin[0] -= static_cast<float>(border) * cs;
                bmin[2] -= static_cast<float>(border) * cs;
                bmax[0] += static_cast<float>(border) * cs;
                bmax[2] += static_cast<float>(border) * cs;
                const int size = tc + border * 2;
                rcHeightfield* hf = rcAllocHeightfield();
                rcCompactHeightfield* chf = rcAllocCompactHeightfield();
                rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
                // Each stage works on the result of the one before, and the chain stops at the
                // first failure. Erosion pulls the walkable area back by the agent radius, so a
                // path for an agent's centre keeps its body on the ground.
                bool ok =
                    hf && chf && lset &&
                    rcCreateHeightfield(&ctx, *hf, size, size, bmin, bmax, cs, kCellHeight) &&
                    rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                                         areas.data(), static_cast<int>(areas.size()), *hf, walkableClimb) &&
                    rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *hf, *chf) &&
                    rcErodeWalkableArea(&ctx, walkableRadius, *chf) &&
                    rcBuildHeightfieldLayers(&ctx, *chf, border, walkableHeight, *lset);
                // A tile with no ground under it has no layers, which is not a failure; layers
                // beyond kMaxLayers are left out.
                for (int i = 0; ok && i < std::min(lset->nlayers, kMaxLayers); ++i) {
                    const rcHeightfieldLayer& layer = lset->layers[i];
                    dtTileCacheLayerHeader header{};
                    header.magic = DT_TILECACHE_MAGIC;
                    header.version = DT_TILECACHE_VERSION;
                    header.tx = tx;
                    header.ty = ty;
                    header.tlayer = i;
                    dtVcopy(header.bmin, layer.bmin);
                    dtVcopy(header.bmax, layer.bmax);
                    header.width = static_cast<unsigned char>(layer.width);
                    header.height = static_cast<unsigned char>(layer.height);
                    header.minx = static_cast<unsigned char>(layer.minx);
                    header.maxx = static_cast<unsigned char>(layer.maxx);
                    header.miny = static_cast<unsigned char>(layer.miny);
                    header.maxy = static_cast<unsigned char>(layer.maxy);
                    header.hmin = static_cast<unsigned short>(layer.hmin);
                    header.hmax = static_cast<unsigned short>(layer.hmax);
                    unsigned char* data = nullptr;
                    int dataSize = 0;
                    ok = dtStatusSucceed(dtBuildTileCacheLayer(&compressor_, &header, layer.heights,
                                                               layer.areas, layer.cons, &data, &dataSize)) &&
                         dtStatusSucceed(
                             tileCache_->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr));
                    // With DT_COMPRESSEDTILE_FREE_DATA the cache owns the data once addTile
                    // succeeds, so it is freed here only on failure. If the layer was never built
                    // the pointer is still null, which dtFree accepts.
                    if (!ok) dtFree(data);
                }
                // Freed before the result is checked, so success and failure both release them. A
                // null from a failed allocation is fine here.
                rcFreeHeightfieldLayerSet(lset);
                rcFreeCompactHeightfield(chf);
                rcFreeHeightField(hf);
                // Meshes the tile straight from its cached layers. Later, only tiles touched by an
                // obstacle are built again.
                if (!ok || dtStatusFailed(tileCache_->buildNavMeshTilesAt(tx, ty, navMesh_.get()))) {
                    Log::Error("nav mesh: building tile {},{} failed", tx, ty);
                    Release();
                    return false;
                }
            }

        query_.reset(dtAllocNavMeshQuery());
        crowd_.reset(dtAllocCrowd());
        if (!query_ || dtStatusFailed(query_->init(navMesh_.get(), 2048)) || !crowd_ ||
            !crowd_->init(std::max(1, settings_.maxAgents), settings_.maxAgentRadius, navMesh_.get())) {
            Log::Error("nav mesh: crowd init failed");
            Release();
            return false;
        }
        // Params gives every agent avoidance type 0, so changing this one set affects them all.
        // The crowd hands out a const pointer, hence the copy.
        dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
        avoid.velBias = 0.5f;
        avoid.adaptiveDivs = 5;
        avoid.adaptiveRings = 2;
        avoid.adaptiveDepth = 2;
        crowd_->setObstacleAvoidanceParams(0, &avoid);
        filter_.setIncludeFlags(kWalkFlag);
        filter_.setExcludeFlags(0);
        // Everything already enabled joins at the next step.
        for (NavMeshAgent* a : agents_) a->index_ = -1, a->requested_ = false;
        for (NavMeshObstacle* o : obstacles_) o->ref_ = 0;
        return true;
    }

public:
    // Frees the crowd and the query before the mesh they point into. Components stay registered
    // with their slots and references cleared, so they join again after another Build. Queued
    // removals are dropped because their references belong to the old cache.
    void Release() {
        pending_.reset();
        crowd_.reset();
        query_.reset();
        tileCache_.reset();
        navMesh_.reset();
        for (NavMeshAgent* a : agents_) a->index_ = -1, a->requested_ = false;
        for (NavMeshObstacle* o : obstacles_) o->ref_ = 0;
        removals_.clear();
    }

    // True when no obstacle work is outstanding: no queued removals, each obstacle's hole matches
    // its carving flag, and the cache has none in progress. A pending mesh is built on the way. An
    // obstacle that has moved counts only after the next step looks at it.
    bool UpToDate() {
        if (!Ready()) return false;
        if (!removals_.empty()) return false;
        for (NavMeshObstacle* o : obstacles_)
            if (Wants(o) != (o->ref_ != 0)) return false;
        // The count is the cache's capacity, so unused slots come by as well and pass the test.
        for (int i = 0; i < tileCache_->getObstacleCount(); ++i) {
            const dtTileCacheObstacle* ob = tileCache_->getObstacle(i);
            if (ob->state == DT_OBSTACLE_PROCESSING || ob->state == DT_OBSTACLE_REMOVING) return false;
        }
        return true;
    }

    // Finds the closest point of the mesh on the ground plane; out keeps the height of p. Out and
    // refOut are written only on success.
    bool Nearest(Vector3 p, float maxDistance, Vector3& out, dtPolyRef* refOut = nullptr) {
        if (!Ready()) return false;
        const float c[3] = {p.x, 0.f, p.z};
        const float reach = std::max(maxDistance, 0.01f);
        dtPolyRef ref = 0;
        float pt[3];
        // A wide box visits most of the mesh's polygons (a destination's box of 4 is most of the field).
        // A small box round the point is asked first: a polygon lying in its inner half is nearer than
        // any polygon outside the small box, and the small box visits a subset of the wide one's
        // polygons in the same order, so the answer is the one the wide box gives.
        if (reach > kNearFirst) {
            const float near[3] = {kNearFirst, 1.5f, kNearFirst};
            if (dtStatusSucceed(query_->findNearestPoly(c, near, &filter_, &ref, pt)) && ref) {
                const float dx = pt[0] - c[0], dy = pt[1] - c[1], dz = pt[2] - c[2];
                // Accepts the small box's answer only within half its reach: 4 * d² <= 0.25 means
                // d <= 0.25. Beyond that a polygon outside the box might be nearer, so the wide
                // query decides.
                if ((dx * dx + dy * dy + dz * dz) * 4.f > kNearFirst * kNearFirst) ref = 0;
            } else {
                ref = 0;
            }
        }
        const float ext[3] = {reach, 1.5f, reach};
        if (!ref && (dtStatusFailed(query_->findNearestPoly(c, ext, &filter_, &ref, pt)) || !ref))
            return false;
        const float dx = pt[0] - p.x, dz = pt[2] - p.z;
        // The query box is square and reaches about 1.41 times farther at its corners, so a circle
        // test follows. The small addend absorbs rounding right at the limit.
        if (dx * dx + dz * dz > maxDistance * maxDistance + 1e-6f) return false;
        out = {pt[0], p.y, pt[2]};
        if (refOut) *refOut = ref;
        return true;
    }

    // ---- components ----

    void Register(NavMeshAgent* a) {
        // Enabling twice has no effect, so an agent is listed once and gets a single crowd slot.
        if (a->registered_) return;
        a->registered_ = true;
        a->index_ = -1;
        a->requested_ = false;
        a->stoppedApplied_ = false;
        agents_.push_back(a);
    }

    void Unregister(NavMeshAgent* a) {
        if (!a->registered_) return;
        // Gives the crowd slot back at once; there may be no crowd if the mesh is pending or was
        // cleared.
        if (a->index_ >= 0 && crowd_) crowd_->removeAgent(a->index_);
        a->index_ = -1;
        a->registered_ = false;
        a->velocity_ = {};
        std::erase(agents_, a);
    }

    void Register(NavMeshObstacle* o) {
        if (o->registered_) return;
        o->registered_ = true;
        o->ref_ = 0;
        obstacles_.push_back(o);
    }

    void Unregister(NavMeshObstacle* o) {
        if (!o->registered_) return;
        // The reference outlives the component, so it is queued here and the next Carve closes the
        // hole.
        if (o->ref_) removals_.push_back(o->ref_);
        o->ref_ = 0;
        o->registered_ = false;
        std::erase(obstacles_, o);
    }

    // ---- the step ----

    void Step(float dt) {
        // Nothing walks or carves yet: the step would do nothing on a made mesh either.
        if (pending_ && agents_.empty() && obstacles_.empty()) return;
        if (!Ready()) return;
        // Agents are all prepared before the crowd moves, so they steer around each other from the
        // same state, and followed only afterwards, when their new positions are known.
        Carve();
        for (NavMeshAgent* a : agents_) Prepare(a);
        crowd_->update(dt, nullptr);
        for (NavMeshAgent* a : agents_) Follow(a, dt);
    }

private:
    static bool Wants(const NavMeshObstacle* o) { return o->carving; }

    // Where and how large an obstacle's hole is: centre and half extents on x–z (a capsule uses x).
    void Footprint(const NavMeshObstacle* o, Vector3& at, Vector3& extent) const {
        const Transform* t = o->transform();
        Vector3 s = t->lossyScale();
        at = t->position() + Vector3{o->center.x * s.x, 0, o->center.z * s.z};
        // Holes grow by the agent radius, since paths are for an agent's centre. A box of size 2
        // at scale 1.5 with radius 0.5 gets a half extent of 2 * 1.5 * 0.5 + 0.5 = 2.
        const float grow = settings_.agentRadius;
        if (o->shape == NavMeshObstacle::Shape::Capsule)
            extent = {std::fabs(o->radius) * MaxScaleXZ(t) + grow, 0, 0};
        else
            extent = {std::fabs(o->size.x * s.x) * 0.5f + grow, 1, std::fabs(o->size.z * s.z) * 0.5f + grow};
    }

    // Tile-cache requests queue up to a fixed number; a full queue is drained and the request retried.
    template <class F>
    dtStatus Request(F&& f) {
        dtStatus st = f();
        // Only a full buffer is worth another try, as update works the queue down; other failures
        // return at once. The request may run several times, so it must be repeatable.
        for (int i = 0; i < 64 && dtStatusFailed(st) && dtStatusDetail(st, DT_BUFFER_TOO_SMALL); ++i) {
            tileCache_->update(0, navMesh_.get());
            st = f();
        }
        return st;
    }

    void Carve() {
        for (dtObstacleRef ref : removals_) Request([&] { return tileCache_->removeObstacle(ref); });
        bool changed = !removals_.empty();
        removals_.clear();
        for (NavMeshObstacle* o : obstacles_) {
            const bool want = Wants(o);
            // These stay zero when carving is off. The comparison below is then meaningless but
            // harmless, because the want test fails and the hole is removed.
            Vector3 at, extent;
            if (want) Footprint(o, at, extent);
            if (o->ref_) {
                // Measured from where the hole was last cut and not from the last step, so slow
                // drift adds up: at 0.04 a step with a threshold of 0.1, the hole moves on the
                // third step, at 0.12.
                const float moved = std::hypot(at.x - o->carvedAt_.x, at.z - o->carvedAt_.z);
                const bool resized = std::fabs(extent.x - o->carvedExtent_.x) > 1e-4f ||
                                     std::fabs(extent.z - o->carvedExtent_.z) > 1e-4f;
                if (want && moved <= std::max(0.f, o->carvingMoveThreshold) && !resized) continue;
                const dtObstacleRef ref = o->ref_;
                Request([&] { return tileCache_->removeObstacle(ref); });
                // Cleared before the new hole is requested, so if that fails the obstacle counts
                // as uncarved and is tried again next step.
                o->ref_ = 0;
                changed = true;
            }
            if (!want) continue;
            dtObstacleRef ref = 0;
            dtStatus st;
            if (o->shape == NavMeshObstacle::Shape::Capsule) {
                // The cylinder runs from -0.5 to 1.5 and so crosses the ground at 0; extent.x
                // holds the grown radius.
                const float pos[3] = {at.x, kObstacleBase, at.z};
                st = Request([&] { return tileCache_->addObstacle(pos, extent.x, kObstacleHeight, &ref); });
            } else {
                const float bmin[3] = {at.x - extent.x, kObstacleBase, at.z - extent.z};
                const float bmax[3] = {at.x + extent.x, kObstacleBase + kObstacleHeight, at.z + extent.z};
                st = Request([&] { return tileCache_->addBoxObstacle(bmin, bmax, &ref); });
            }
            if (dtStatusFailed(st) || !ref) {
                // The obstacle is retried each step, so without the flag this line would repeat
                // just as often.
                if (!warnedFull_)
                    Log::Warning("nav mesh: obstacle {} not carved (too many obstacles)", o->name());
                warnedFull_ = true;
                continue;
            }
            o->ref_ = ref;
            o->carvedAt_ = at;
            o->carvedExtent_ = extent;
            changed = true;
        }
        if (!changed) return;
        // Holes take effect before any agent is placed or steered, so an agent that replaces its own
        // obstacle in the same step starts where it stood, not on the rim of the hole it left.
        bool upToDate = false;
        // An update call rebuilds at most one tile, so it repeats until the cache reports that all
        // are done.
        for (int i = 0; i < kMaxTileCacheUpdates && !upToDate; ++i)
            if (dtStatusFailed(tileCache_->update(0, navMesh_.get(), &upToDate))) break;
    }

    dtCrowdAgentParams Params(const NavMeshAgent* a) const {
        dtCrowdAgentParams p{};
        // The crowd was set up for agents of at most maxAgentRadius, so larger ones are cut to
        // that size.
        p.radius = std::clamp(a->WorldRadius(), 0.01f, settings_.maxAgentRadius);
        p.height = std::max(0.01f, a->height);
        p.maxAcceleration = std::max(0.f, a->acceleration);
        // Stopping is a top speed of 0 and not a lost target, so the agent walks on to the same
        // destination once isStopped is cleared.
        p.maxSpeed = a->isStopped ? 0.f : std::max(0.f, a->speed);
        p.collisionQueryRange = p.radius * 8.f;
        p.pathOptimizationRange = p.radius * 30.f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | (a->separation ? DT_CROWD_SEPARATION : 0);
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = 0;
        p.separationWeight = 2.f;
        return p;
    }

    // Compares the fields that can change between steps: both ranges follow from the radius, and
    // the rest are constants in Params. A new agent setting used there must be added here too, or
    // changing it would have no effect on a placed agent.
    static bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
        return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
               a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags;
    }

    // Clears the actual velocity, the one chosen by avoidance and the desired one, so no leftover
    // motion carries on.
    static void ZeroVelocity(dtCrowdAgent* ag) {
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }

    // Adds the agent to the crowd at the mesh point nearest to where. If there is none, or the
    // crowd is full, index_ stays -1 and Prepare tries again at the next step.
    void Place(NavMeshAgent* a, Vector3 where) {
        Vector3 on;
        if (!Nearest(where, std::max(1.f, settings_.maxAgentRadius * 2), on))
            return;  // off the mesh: retried
        dtCrowdAgentParams p = Params(a);
        const float pos[3] = {on.x, 0.f, on.z};
        a->index_ = crowd_->addAgent(pos, &p);
        if (a->index_ < 0) {
            if (!warnedAgents_) Log::Warning("nav mesh: agent {} not placed (too many agents)", a->name());
            warnedAgents_ = true;
            return;
        }
        // A fresh slot knows no target, so Prepare, which carries on after this, sends the
        // destination again in the same step.
        a->requested_ = false;
        a->stoppedApplied_ = a->isStopped;
        Write(a, on);
    }

    void Write(NavMeshAgent* a, Vector3 at) {
        Transform* t = a->transform();
        Vector3 p = t->position();
        p.x = at.x;
        p.z = at.z;
        t->SetPosition(p);
        // Read back instead of copying at, so that rounding inside the transform is not taken by
        // Prepare for a move from outside.
        a->written_ = t->position();
    }

    void Prepare(NavMeshAgent* a) {
        // A warp comes first because Warp has already moved the transform and updated written_, so
        // the comparison below would not notice it.
        if (a->warp_) {
            if (a->index_ >= 0) crowd_->removeAgent(a->index_);
            a->index_ = -1;
            a->warp_ = false;
            Place(a, a->warpTo_);
        } else if (a->index_ >= 0) {
            // Moved by someone else since the last step: the agent jumps there.
            Vector3 now = a->transform()->position();
            if (std::fabs(now.x - a->written_.x) > 1e-4f || std::fabs(now.z - a->written_.z) > 1e-4f) {
                // The crowd has no call to teleport an agent, so it is removed and added at the
                // new place.
                crowd_->removeAgent(a->index_);
                a->index_ = -1;
                a->requested_ = false;
                Place(a, now);
            }
        } else {
            Place(a, a->transform()->position());
        }
        // Without a slot there is nothing to steer; the destination is kept for the step that
        // places the agent.
        if (a->index_ < 0) return;
        dtCrowdAgent* ag = crowd_->getEditableAgent(a->index_);
        const dtCrowdAgentParams want = Params(a);
        if (!SameParams(want, ag->params)) crowd_->updateAgentParameters(a->index_, &want);
        // Needed only in the step where the stop begins; from then on the top speed of 0 holds the
        // agent.
        if (a->isStopped && !a->stoppedApplied_) ZeroVelocity(ag);
        a->stoppedApplied_ = a->isStopped;
        // A velocity set by the game is handed over once. After that the crowd is in charge, and
        // Follow overwrites velocity_ with its result.
        if (a->velocitySet_) {
            dtVset(ag->vel, a->velocity_.x, 0, a->velocity_.z);
            dtVcopy(ag->nvel, ag->vel);
            a->velocitySet_ = false;
        }
        if (!a->hasDestination_) {
            // Tells the crowd once that the destination is gone; clearing requested_ keeps later
            // steps from repeating it.
            if (a->requested_) crowd_->resetMoveTarget(a->index_);
            a->requested_ = false;
            return;
        }
        // A request starts a new path search, so one is sent only when the destination has shifted
        // by more than 0.001 on x or z since the last.
        const bool moved = !a->requested_ || std::fabs(a->destination_.x - a->requestedAt_.x) > 1e-3f ||
                           std::fabs(a->destination_.z - a->requestedAt_.z) > 1e-3f;
        if (!moved) return;
        a->requestedAt_ = a->destination_;
        a->requested_ = true;
        a->arrived_ = false;
        dtPolyRef ref = 0;
        Vector3 on;
        // A destination off the mesh, such as inside an obstacle's hole, is moved to the nearest
        // mesh point within 4 units. Farther off it is invalid, and since requestedAt_ is already
        // set, it is not searched for again until the destination changes.
        if (!Nearest(a->destination_, 4.f, on, &ref)) {
            crowd_->resetMoveTarget(a->index_);
            a->status_ = NavMeshPathStatus::PathInvalid;
            a->remaining_ = 0;
            return;
        }
        const float pos[3] = {on.x, 0.f, on.z};
        a->target_ = on;
        if (!crowd_->requestMoveTarget(a->index_, ref, pos)) a->status_ = NavMeshPathStatus::PathInvalid;
    }

    void Follow(NavMeshAgent* a, float dt) {
        if (a->index_ < 0) return;
        dtCrowdAgent* ag = crowd_->getEditableAgent(a->index_);
        const Vector3 at{ag->npos[0], 0, ag->npos[2]};
        // After arrival the crowd's target has been reset and says nothing more, so status and
        // distance keep their last values until a new request clears arrived_.
        if (a->requested_ && !a->arrived_) {
            const unsigned char ts = ag->targetState;
            a->pending_ = ts == DT_CROWDAGENT_TARGET_REQUESTING ||
                          ts == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                          ts == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
            if (ts == DT_CROWDAGENT_TARGET_FAILED) {
                a->status_ = NavMeshPathStatus::PathInvalid;
            } else if (ts == DT_CROWDAGENT_TARGET_VALID) {
                a->status_ = ag->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
                a->remaining_ = Remaining(ag);
                // Even with a stoppingDistance of 0, being within 0.02 counts as arrived. Dropping
                // the target and the speeds keeps the agent from coasting on.
                if (a->remaining_ <= std::max(a->stoppingDistance, kArriveEpsilon)) {
                    a->arrived_ = true;
                    crowd_->resetMoveTarget(a->index_);
                    ZeroVelocity(ag);
                }
            } else {
                // No path is known yet, so the straight line to the target stands in for its
                // length.
                a->remaining_ = std::hypot(a->target_.x - at.x, a->target_.z - at.z);
            }
        }
        a->velocity_ = {ag->vel[0], 0, ag->vel[2]};
        Write(a, at);
        // At a near standstill the direction of the velocity is mostly noise, so the agent keeps
        // its facing.
        if (a->updateRotation && (std::fabs(ag->vel[0]) + std::fabs(ag->vel[2])) > 1e-3f) {
            Transform* t = a->transform();
            Vector3 e = t->eulerAngles();
            // With x before z, 0 degrees faces along +z and 90 along +x.
            const float want = std::atan2(ag->vel[0], ag->vel[2]) * 57.29578f;
            // Picks the shorter way round: from 350 to 10 the difference of -340 becomes 20. It is
            // then limited to what angularSpeed allows in this step.
            float diff = std::remainder(want - e.y, 360.f);
            const float maxTurn = std::max(0.f, a->angularSpeed) * dt;
            diff = std::clamp(diff, -maxTurn, maxTurn);
            t->SetEulerAngles({e.x, e.y + diff, e.z});
        }
    }

    // Distance along the corners the crowd steers by, then straight on to the target.
    static float Remaining(const dtCrowdAgent* ag) {
        float d = 0;
        const float* from = ag->npos;
        for (int i = 0; i < ag->ncorners; ++i) {
            const float* c = &ag->cornerVerts[i * 3];
            d += dtVdist2D(from, c);
            from = c;
        }
        // The crowd knows only the next few corners, so the list may end before the target. From
        // (0,0) with one corner at (3,0) and the target at (3,4) this gives 3 + 4 = 7. On a long
        // winding path the value comes out low and corrects itself as the agent gets closer.
        if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
            d += dtVdist2D(from, ag->targetPos);
        return d;
    }

    NavMeshBuildSettings settings_;
    dtTileCacheAlloc alloc_;
    PlainCompressor compressor_;
    WalkableFlags meshProcess_;
    dtQueryFilter filter_;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> navMesh_;
    std::unique_ptr<dtTileCache, NavMeshDeleter> tileCache_;
    std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query_;
    std::unique_ptr<dtCrowd, NavMeshDeleter> crowd_;
    // Components are not owned: they take themselves out when disabled or destroyed, and must do
    // so before their memory goes.
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    // Holes whose component is gone or disabled, waiting for the next Carve.
    std::vector<dtObstacleRef> removals_;
    std::optional<Pending> pending_;
    bool warnedFull_ = false, warnedAgents_ = false;
};

// ---------------- NavMesh ----------------

bool NavMesh::Build(World& world, const std::vector<Vector2>& groundXZ, const NavMeshBuildSettings& s) {
    return world.GetSubsystem<NavWorld>().Build(groundXZ, s);
}

bool NavMesh::BuildRect(World& world, float minX, float minZ, float maxX, float maxZ,
                        const NavMeshBuildSettings& s) {
    // Written as negated comparisons so that NaN bounds are refused as well.
    if (!(maxX > minX) || !(maxZ > minZ)) {
        Log::Error("nav mesh: empty ground rectangle");
        return false;
    }
    return Build(world, {{minX, minZ}, {maxX, minZ}, {maxX, maxZ}, {minX, maxZ}}, s);
}

void NavMesh::Clear(World& world) {
    if (auto* nw = world.FindSubsystem<NavWorld>()) nw->Release();
}

bool NavMesh::IsBuilt(const World& world) {
    auto* nw = world.FindSubsystem<NavWorld>();
    // Asking builds a pending mesh, so the first call after Build can take a while, and it returns
    // false if that build fails.
    return nw && nw->Ready();
}

bool NavMesh::UpToDate(const World& world) {
    auto* nw = world.FindSubsystem<NavWorld>();
    return nw && nw->UpToDate();
}

bool NavMesh::SamplePosition(Vector3 p, Vector3& onMesh, float maxDistance) {
    // There is no World argument, so this asks the current one; with no World or no NavWorld the
    // answer is false.
    World* w = World::Current();
    auto* nw = w ? w->FindSubsystem<NavWorld>() : nullptr;
    return nw && nw->Nearest(p, maxDistance, onMesh);
}

// ---------------- NavMeshAgent ----------------

NavMeshAgent::~NavMeshAgent() {
    // Catches an agent destroyed while still registered, which would leave a dangling pointer in
    // agents_.
    if (registered_ && gameObject() && gameObject()->world())
        if (auto* nw = gameObject()->world()->FindSubsystem<NavWorld>()) nw->Unregister(this);
}

void NavMeshAgent::OnEnable() {
    // Only puts the agent on the list; it gets its place on the mesh at the next fixed step.
    if (World* w = gameObject()->world()) w->GetSubsystem<NavWorld>().Register(this);
}

void NavMeshAgent::OnDisable() {
    if (World* w = gameObject()->world())
        if (auto* nw = w->FindSubsystem<NavWorld>()) nw->Unregister(this);
}

void NavMeshAgent::OnDestroy() {
    // May follow an earlier OnDisable, in which case Unregister finds the agent unregistered and
    // does nothing.
    OnDisable();
}

float NavMeshAgent::WorldRadius() const {
    return std::fabs(radius) * MaxScaleXZ(transform());
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    // Refused while the agent is disabled. Otherwise the target is only stored, and a path exists
    // no sooner than the next step.
    if (!registered_) return false;
    hasDestination_ = true;
    destination_ = target;
    return true;
}

void NavMeshAgent::ResetPath() {
    // requested_ is left as it is on purpose: Prepare sees it together with the missing
    // destination and then resets the crowd's target.
    hasDestination_ = false;
    arrived_ = false;
    remaining_ = 0;
    status_ = NavMeshPathStatus::PathInvalid;
}

bool NavMeshAgent::Warp(Vector3 position) {
    Vector3 on;
    // With no mesh within 1 unit nothing changes, and the agent keeps its path.
    if (!NavMesh::SamplePosition(position, on, 1.f)) return false;
    // The transform moves right away so the game sees the new place at once, while the crowd
    // follows at the next step, when Prepare reads warp_. Any current path is dropped.
    warp_ = true;
    warpTo_ = on;
    ResetPath();
    Transform* t = transform();
    Vector3 p = t->position();
    t->SetPosition({on.x, p.y, on.z});
    written_ = t->position();
    return true;
}

Vector3 NavMeshAgent::destination() const {
    // Before a step has taken up the request this is the point as given, afterwards the mesh point
    // chosen for it, and without a destination the agent's own position.
    return hasDestination_ ? (requested_ ? target_ : destination_) : transform()->position();
}
Vector3 NavMeshAgent::velocity() const {
    return velocity_;
}
void NavMeshAgent::velocity(Vector3 v) {
    velocity_ = {v.x, 0, v.z};
    // Passed to the crowd at the next step only if the agent is registered; the getter returns the
    // new value at once either way.
    velocitySet_ = registered_;
}
float NavMeshAgent::remainingDistance() const {
    return hasDestination_ ? remaining_ : 0.f;
}
bool NavMeshAgent::hasPath() const {
    return hasDestination_ && requested_ && !arrived_ && !pending_ &&
           status_ != NavMeshPathStatus::PathInvalid;
}
bool NavMeshAgent::pathPending() const {
    // Covers both waits: for the next step to send the request, and for the crowd to find the
    // path.
    return hasDestination_ && (!requested_ || pending_);
}
NavMeshPathStatus NavMeshAgent::pathStatus() const {
    return status_;
}
bool NavMeshAgent::isOnNavMesh() const {
    // Registration alone is not enough, as index_ stays -1 until Place has found room on the mesh
    // and in the crowd.
    return registered_ && index_ >= 0;
}

// ---------------- NavMeshObstacle ----------------

NavMeshObstacle::~NavMeshObstacle() {
    // As for agents: obstacles_ must not keep a pointer to a destroyed obstacle.
    if (registered_ && gameObject() && gameObject()->world())
        if (auto* nw = gameObject()->world()->FindSubsystem<NavWorld>()) nw->Unregister(this);
}

void NavMeshObstacle::OnEnable() {
    if (World* w = gameObject()->world()) w->GetSubsystem<NavWorld>().Register(this);
}

void NavMeshObstacle::OnDisable() {
    if (World* w = gameObject()->world())
        if (auto* nw = w->FindSubsystem<NavWorld>()) nw->Unregister(this);
}

void NavMeshObstacle::OnDestroy() {
    OnDisable();
}

}  // namespace engine
