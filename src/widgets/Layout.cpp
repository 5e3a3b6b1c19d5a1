/*
 * Places objects by arithmetic on a unit pivot offset: a grid spreads its children over equal
 * cells, and an anchor pins its object to a point of a rectangle. Both place once at Start and
 * again from LateUpdate, the grid on request through repositionNow, the anchor per frame unless
 * runOnlyOnce is set. The grid writes local positions, the anchor world positions, and both keep
 * z.
 */
#include "widgets/Layout.h"

#include <algorithm>

namespace widgets {

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

void Grid::Start() {
    Reposition();
}

void Grid::LateUpdate() {
    if (repositionNow) {
        repositionNow = false;
        Reposition();
    }
}

void Grid::Reposition() {
    std::vector<Transform*> kids;
    for (Transform* t : transform()->children())
        if (!hideInactive || t->gameObject()->activeSelf()) kids.push_back(t);
    // Moving the sorted children to the end one by one gives them name order; hidden ones left out
    // of kids end up ahead of them.
    if (sorting == Sorting::Alphabetic) {
        std::stable_sort(kids.begin(), kids.end(), [](Transform* a, Transform* b) {
            return a->gameObject()->name < b->gameObject()->name;
        });
        for (size_t i = 0; i < kids.size(); ++i) kids[i]->SetAsLastSibling();
    }
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    int perLine = maxPerLine > 0 ? maxPerLine : n;
    // Rounds up: 7 children at 3 per line need (7 + 2) / 3 = 3 lines.
    int lines = (n + perLine - 1) / perLine;
    int cols = arrangement == Arrangement::Horizontal ? std::min(n, perLine) : lines;
    int rows = arrangement == Arrangement::Horizontal ? lines : std::min(n, perLine);
    // Cell centres from the top-left cell at (0,0), x right, y down.
    Vector2 po = PivotOffset(pivot);
    // Measured between cell centres, so three columns of 100 span 200, not 300.
    float blockW = (cols - 1) * cellWidth, blockH = (rows - 1) * cellHeight;
    float ox = -po.x * blockW, oy = (1 - po.y) * blockH;
    for (int i = 0; i < n; ++i) {
        int a = i % perLine, b = i / perLine;
        int col = arrangement == Arrangement::Horizontal ? a : b;
        int row = arrangement == Arrangement::Horizontal ? b : a;
        Vector3 p = kids[static_cast<size_t>(i)]->localPosition();
        kids[static_cast<size_t>(i)]->SetLocalPosition({ox + col * cellWidth, oy - row * cellHeight, p.z});
    }
}

void Anchor::Start() {
    Apply();
}

void Anchor::LateUpdate() {
    if (!runOnlyOnce || !done_) Apply();
}

void Anchor::Apply() {
    Vector2 mn, mx;
    if (container) {
        Vector3 p = container->transform()->position();
        Vector3 s = container->transform()->lossyScale();
        mn = {p.x + container->LocalMin().x * s.x, p.y + container->LocalMin().y * s.y};
        mx = {p.x + container->LocalMax().x * s.x, p.y + container->LocalMax().y * s.y};
    } else {
        mn = {-kScreenWidth / 2, -kScreenHeight / 2};
        mx = {kScreenWidth / 2, kScreenHeight / 2};
    }
    // The cast relies on Side and Pivot listing the nine places in the same order.
    Vector2 f = PivotOffset(static_cast<Pivot>(static_cast<int>(side)));
    Vector3 cur = transform()->position();
    transform()->SetPosition(
        {mn.x + (mx.x - mn.x) * f.x + pixelOffset.x, mn.y + (mx.y - mn.y) * f.y + pixelOffset.y, cur.z});
    done_ = true;
}

}  // namespace widgets
