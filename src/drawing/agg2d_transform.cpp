/*
 * Keeps the matrices between world and screen and converts points and distances with them. User
 * transforms end in prepend, which puts the new one in front of userMatrix_; refreshMatrix then
 * combines that with the viewport and passes it to setTransform, which also renews the scale for
 * flattening curves. A change made through userMatrixRef reaches the rendering matrix only at the
 * next refreshMatrix.
 */
#include "drawing/agg2d.h"

#include <agg_trans_viewport.h>

#include <algorithm>
#include <cmath>

namespace {

agg::trans_affine ToAgg(const Affine& m) {
    return {m.sx, m.shy, m.shx, m.sy, m.tx, m.ty};
}

Affine FromAgg(const agg::trans_affine& m) {
    return {m.sx, m.shy, m.shx, m.sy, m.tx, m.ty};
}

// Measured along the diagonal, so that both axes count.
double MapDistance(const agg::trans_affine& m, double d) {
    double x = d, y = d;
    // Only the linear part is applied, as a distance must not depend on the translation.
    m.transform_2x2(&x, &y);
    // The diagonal of (d, d) is longer than d by the square root of 2, which the factor takes out
    // again. Scaling by 3 and 1 turns a distance of 1 into about 2.24.
    return std::hypot(x, y) * 0.7071068;
}

} // namespace

int Agg2D::toPixel(double coordinate) {
    constexpr double kFarAway = 1 << 30;
    // Converting a double that does not fit an int is undefined, so the value is limited first.
    // NaN fails the comparison and comes out as the upper limit.
    return static_cast<int>(coordinate < kFarAway ? std::max(coordinate, -kFarAway) : kFarAway);
}

double Agg2D::worldToScreenDist(double d) const {
    return MapDistance(renderMatrix_, d);
}

void Agg2D::worldToScreenPoint(double& x, double& y) const {
    renderMatrix_.transform(&x, &y);
}

double Agg2D::screenToWorldDist(double d) const {
    return MapDistance(~renderMatrix_, d);
}

void Agg2D::screenToWorldPoint(double& x, double& y) const {
    renderMatrix_.inverse_transform(&x, &y);
}

void Agg2D::snapToPixelCenter(double& x, double& y) const {
    worldToScreenPoint(x, y);
    // Pixel centres lie at halves: 10.2 and 10.7 both become 10.5, and -0.3 becomes -0.5.
    x = std::floor(x) + 0.5;
    y = std::floor(y) + 0.5;
    screenToWorldPoint(x, y);
}

bool Agg2D::pointInClipBox(double x, double y) const {
    worldToScreenPoint(x, y);
    return plain_.inbox(toPixel(x), toPixel(y));
}

void Agg2D::setTransform(const Affine& m) {
    renderMatrix_ = ToAgg(m);
    approximationScale_ = 2 * worldToScreenDist(1);
}

Affine Agg2D::getTransform() const {
    return FromAgg(renderMatrix_);
}

Affine& Agg2D::userMatrixRef() {
    return userMatrix_;
}

void Agg2D::resetTransform() {
    renderMatrix_.reset();
}

void Agg2D::refreshMatrix() {
    // In an AGG product the left matrix is applied first: user, then viewport.
    setTransform(FromAgg(ToAgg(userMatrix_) * viewportMatrix_));
}

void Agg2D::prepend(const agg::trans_affine& m) {
    userMatrix_ = FromAgg(m * ToAgg(userMatrix_));
    refreshMatrix();
}

void Agg2D::multiplyMatrix(const Affine& m) {
    prepend(ToAgg(m));
}

// Reads six values in the order sx, shy, shx, sy, tx, ty.
void Agg2D::multiplyMatrixValues(const double* m) {
    prepend(agg::trans_affine(m));
}

// A point meets these calls in reverse: it is moved so that (x, y) is the origin, rotated, then
// moved back, which leaves (x, y) itself in place.
void Agg2D::rotateAbout(double angle, double x, double y) {
    translate(x, y);
    rotate(angle);
    translate(-x, -y);
}

void Agg2D::rotate(double angle) {
    prepend(agg::trans_affine_rotation(angle));
}

void Agg2D::scaleXY(double sx, double sy) {
    prepend(agg::trans_affine_scaling(sx, sy));
}

void Agg2D::scale(double s) {
    scaleXY(s, s);
}

void Agg2D::skew(double sx, double sy) {
    prepend(agg::trans_affine_skewing(sx, sy));
}

void Agg2D::translate(double dx, double dy) {
    prepend(agg::trans_affine_translation(dx, dy));
}

// Reads six values, the targets of the corners (x1, y1), (x2, y1) and (x2, y2); the fourth corner
// follows from them.
void Agg2D::mapToParallelogram(double x1, double y1, double x2, double y2,
                               const double* parallelogram) {
    prepend(agg::trans_affine(x1, y1, x2, y2, parallelogram));
}

void Agg2D::setViewport(double wx1, double wy1, double wx2, double wy2, double sx1, double sy1,
                        double sx2, double sy2, int option, int slice) {
    agg::trans_viewport viewport;
    if (option >= 1 && option <= 9) {
        // Option 6 gives column 2 and row 1, so alignments of 1 and 0.5: right edge, middle
        // height.
        const int column = (option - 1) % 3;
        const int row = (option - 1) / 3;
        viewport.preserve_aspect_ratio(column * 0.5, row * 0.5,
                                       slice ? agg::aspect_ratio_slice : agg::aspect_ratio_meet);
    } else {
        viewport.preserve_aspect_ratio(0, 0, agg::aspect_ratio_stretch);
    }
    viewport.world_viewport(wx1, wy1, wx2, wy2);
    viewport.device_viewport(sx1, sy1, sx2, sy2);
    viewportMatrix_ = viewport.to_affine();
    refreshMatrix();
}
