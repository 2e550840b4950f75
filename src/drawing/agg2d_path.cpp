/*
 * Builds outlines in path_ and hands them to renderPath. A whole shape clears the path, adds its
 * vertices in world coordinates and renders at once; the path methods only append and leave
 * clearing and rendering to the caller. Curves, ellipses and arcs are stored as Bézier control
 * points and flattened later by curves_, whereas rounded corners arrive here as finished segments
 * and so need their detail chosen beforehand.
 */
#include "drawing/agg2d.h"

#include <agg_bezier_arc.h>
#include <agg_rounded_rect.h>

#include <algorithm>
#include <cmath>

namespace {

// At this many rays a star that fills the picture is already a disc; more would only take longer.
constexpr int kMostRays = 1024;

// Four corners at the finest detail that a curve is given.
constexpr unsigned kMostRoundedVertices = 4 << 16;

} // namespace

// Shapes

void Agg2D::line(double x1, double y1, double x2, double y2) {
    // Without this the line would join whatever path an earlier call left behind.
    clearPath();
    path_.move_to(x1, y1);
    path_.line_to(x2, y2);
    renderPath(PathKind::Stroke);
}

// Expects two numbers per point in xy. A negative count is taken as 0 and gives an empty path,
// where AGG's unsigned count would make it enormous. The last argument closes the outline.
void Agg2D::drawPolygon(const double* xy, int count, int kind) {
    clearPath();
    path_.concat_poly(xy, std::max(count, 0), true);
    renderPath(kind);
}

void Agg2D::polygon(const double* xy, int count) {
    drawPolygon(xy, count, PathKind::FillAndStroke);
}

// The outline is closed, like a polygon's.
void Agg2D::polyline(const double* xy, int count) {
    drawPolygon(xy, count, PathKind::Stroke);
}

void Agg2D::triangle(double x1, double y1, double x2, double y2, double x3, double y3) {
    const double corners[] = {x1, y1, x2, y2, x3, y3};
    polygon(corners, 3);
}

void Agg2D::rectangle(double x1, double y1, double x2, double y2) {
    const double corners[] = {x1, y1, x2, y1, x2, y2, x1, y2};
    polygon(corners, 4);
}

void Agg2D::drawRounded(const Box& box, double rxBottom, double ryBottom, double rxTop,
                        double ryTop, double scale) {
    // The radius of 0 is a placeholder that the next call replaces.
    agg::rounded_rect shape(box.x1, box.y1, box.x2, box.y2, 0);
    shape.radius(rxBottom, ryBottom, rxTop, ryTop);
    // Shrinks radii that do not fit, all by the same factor: a box of 10 by 10 with radii of 8
    // gets 8 * 10 / 16 = 5.
    shape.normalize_radius();
    // The diagonal stands for the size of the shape. It bounds the corners too, once their radii
    // have been made to fit, which is why the detail is set after that.
    shape.approximation_scale(limitDetail(scale, std::hypot(box.x2 - box.x1, box.y2 - box.y1)));
    clearPath();
    // Negative radii are scaled by a negative factor, which can make one of them far larger than
    // the box that the detail was chosen for: its arc would take endless steps. It is not drawn.
    shape.rewind(0);
    double x = 0, y = 0;
    for (unsigned command; !agg::is_stop(command = shape.vertex(&x, &y));) {
        // The path was just cleared, so the total counts this shape alone, and as vertices come
        // one at a time the test for equality cannot be jumped over. The limit is 4 * 65536 =
        // 262144.
        if (path_.total_vertices() == kMostRoundedVertices) {
            clearPath();
            break;
        }
        // The command is stored as it comes, so the closing flag at the end of the outline
        // survives.
        path_.vertices().add_vertex(x, y, command);
    }
    renderPath(PathKind::FillAndStroke);
    // Done even if the outline was dropped above, so the next clearIfDirty clears in any case.
    clean = false;
}

void Agg2D::roundedRect4(double x1, double y1, double x2, double y2, double rxBottom,
                         double ryBottom, double rxTop, double ryTop) {
    // The detail follows the current scale, so corners stay smooth when the picture is enlarged.
    drawRounded({x1, y1, x2, y2}, rxBottom, ryBottom, rxTop, ryTop, 2 * worldToScreenDist(1));
}

void Agg2D::roundedRectXY(double x1, double y1, double x2, double y2, double rx, double ry) {
    // Here the detail does not depend on the matrix, so the same radii can give other vertices
    // than in roundedRect4.
    drawRounded({x1, y1, x2, y2}, rx, ry, rx, ry, 1);
}

void Agg2D::roundedRect(double x1, double y1, double x2, double y2, double r) {
    roundedRect4(x1, y1, x2, y2, r, r, r, r);
}

void Agg2D::ellipse(double cx, double cy, double rx, double ry) {
    clearPath();
    appendEllipse(cx, cy, rx, ry, 1);
    renderPath(PathKind::FillAndStroke);
}

void Agg2D::arc(double cx, double cy, double rx, double ry, double start, double sweep) {
    // Angles are in radians, and sweep is the extent from start, not the end angle. The arc stays
    // open and is only stroked.
    agg::bezier_arc shape(cx, cy, rx, ry, start, sweep);
    clearPath();
    path_.concat_path(shape);
    renderPath(PathKind::Stroke);
}

void Agg2D::star(double cx, double cy, double r1, double r2, double startAngle, int rays) {
    // Zero or fewer rays leave the loop unentered, so the division by rays below is never reached
    // with 0.
    rays = std::clamp(rays, 0, kMostRays);
    clearPath();
    for (int i = 0; i < 2 * rays; ++i) {
        // Points and notches alternate, half a ray apart: 5 rays give 10 vertices at steps of 36
        // degrees. The first lies at startAngle with radius r2.
        const double angle = startAngle + i * pi() / rays;
        const double r = i % 2 == 0 ? r2 : r1;
        const double x = cx + r * std::cos(angle);
        const double y = cy + r * std::sin(angle);
        if (i == 0)
            path_.move_to(x, y);
        else
            path_.line_to(x, y);
    }
    // For a star without rays the path is empty and this adds nothing.
    closeSubpath();
    renderPath(PathKind::FillAndStroke);
}

void Agg2D::cubicBezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4) {
    clearPath();
    path_.move_to(x1, y1);
    // Only the two middle points are control points; the curve starts at the move_to above and
    // ends at the last pair.
    path_.curve4(x2, y2, x3, y3, x4, y4);
    renderPath(PathKind::Stroke);
}

void Agg2D::quadBezier(double x1, double y1, double x2, double y2, double x3, double y3) {
    clearPath();
    path_.move_to(x1, y1);
    path_.curve3(x2, y2, x3, y3);
    renderPath(PathKind::Stroke);
}

// Path building

void Agg2D::clearPath() {
    // Forgets the vertices, but AGG keeps their memory for the next path. subpathStart_ is left
    // alone, as the next moveTo sets it.
    path_.remove_all();
}

void Agg2D::moveTo(double x, double y) {
    // Recorded here because closeSubpath needs it and the path itself keeps no mark of where a
    // sub-path began.
    subpathStart_ = {x, y};
    path_.move_to(x, y);
}

// Unlike AGG's move_rel, this also counts from a closing command, which holds its sub-path's start.
void Agg2D::moveRel(double dx, double dy) {
    // On an empty path the last point counts as 0, 0, so the offset acts as a position. After
    // closing a sub-path that began at 10, 10, an offset of 5, 0 starts the next one at 15, 10.
    moveTo(path_.last_x() + dx, path_.last_y() + dy);
}

void Agg2D::lineTo(double x, double y) {
    path_.line_to(x, y);
}

void Agg2D::lineRel(double dx, double dy) {
    // Counts from the last vertex. After closeSubpath, open the next sub-path with moveTo or
    // moveRel first.
    path_.line_rel(dx, dy);
}

void Agg2D::hLineTo(double x) {
    path_.hline_to(x);
}

void Agg2D::hLineRel(double dx) {
    path_.hline_rel(dx);
}

void Agg2D::vLineTo(double y) {
    path_.vline_to(y);
}

void Agg2D::vLineRel(double dy) {
    path_.vline_rel(dy);
}

void Agg2D::svgArcTo(double rx, double ry, double angle, bool largeArc, bool sweep, double x,
                     double y) {
    // Starts at the last vertex. AGG draws a straight line when a radius is practically zero, adds
    // nothing when both ends coincide, and only moves to the end point if there is no vertex to
    // start from.
    path_.arc_to(rx, ry, angle, largeArc, sweep, x, y);
}

void Agg2D::svgArcRel(double rx, double ry, double angle, bool largeArc, bool sweep, double dx,
                      double dy) {
    path_.arc_rel(rx, ry, angle, largeArc, sweep, dx, dy);
}

void Agg2D::smoothQuadTo(double x, double y) {
    // The control point is the previous one mirrored at the current point: after a control at 2, 3
    // and an end at 4, 4 it is 6, 5. If no curve came before, the current point itself is used.
    path_.curve3(x, y);
}

void Agg2D::quadTo(double cx, double cy, double x, double y) {
    path_.curve3(cx, cy, x, y);
}

void Agg2D::smoothQuadRel(double dx, double dy) {
    path_.curve3_rel(dx, dy);
}

void Agg2D::quadRel(double dcx, double dcy, double dx, double dy) {
    path_.curve3_rel(dcx, dcy, dx, dy);
}

void Agg2D::smoothCubicTo(double c2x, double c2y, double x, double y) {
    // Only the first control point is mirrored from the previous curve; the second is given.
    path_.curve4(c2x, c2y, x, y);
}

void Agg2D::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    path_.curve4(c1x, c1y, c2x, c2y, x, y);
}

void Agg2D::smoothCubicRel(double dc2x, double dc2y, double dx, double dy) {
    path_.curve4_rel(dc2x, dc2y, dx, dy);
}

void Agg2D::cubicRel(double dc1x, double dc1y, double dc2x, double dc2y, double dx, double dy) {
    path_.curve4_rel(dc1x, dc1y, dc2x, dc2y, dx, dy);
}

void Agg2D::appendEllipse(double cx, double cy, double rx, double ry, int direction) {
    // A full turn, backwards for any direction but 1. Under the non-zero rule, an inner ellipse
    // that runs against the outer one leaves a hole, while one in the same direction is filled
    // over.
    agg::bezier_arc shape(cx, cy, rx, ry, 0, direction == 1 ? 2 * pi() : -2 * pi());
    // The arc begins with its own move, so it forms a new sub-path and is not joined to the one
    // before.
    path_.concat_path(shape);
    path_.close_polygon();
}

void Agg2D::closeSubpath() {
    // The command and the flag belong to different enumerations, hence the conversion before they
    // are combined.
    constexpr unsigned kClose = unsigned{agg::path_cmd_end_poly} | unsigned{agg::path_flags_close};
    // Nothing is added to an empty path or one already closed, so a second call does no harm.
    // AGG's own closing call would store 0, 0 in place of the start that moveRel reads back.
    if (agg::is_vertex(path_.vertices().last_command()))
        path_.vertices().add_vertex(subpathStart_.x, subpathStart_.y, kClose);
}
