/*
 * Declares a drawing target that renders through AGG into pixels owned by the caller. Shapes and
 * path calls collect vertices in path_, from which curves_ and stroke_ draw on demand; the
 * rasterizer turns outlines into coverage, and two renderers, one plain and one compositing, write
 * to the same buffer. Paints, matrices and other settings persist between calls. Shape calls such
 * as line or ellipse empty path_ first, so a path under construction must be rendered before one
 * of them is used.
 */
#pragma once

#include "drawing/compositing.h"
#include "drawing/draw_target.h"
#include "drawing/paint.h"
#include "drawing/raster_fonts.h"

#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>

// The drawing operations on AGG. State is in agg2d.cpp, matrices in agg2d_transform.cpp, shapes and
// paths in agg2d_path.cpp, and whatever touches pixels in agg2d_render.cpp.
class Agg2D : public AggDrawTarget {
public:
    // The buffer is neither copied nor owned and must outlive its use here. The stride is the
    // distance between rows in bytes, not pixels.
    Agg2D(uint8_t* buffer, unsigned width, unsigned height, int stride);
    // Formats, renderers and path stages point at sibling members, so a copy would go on drawing
    // through the members of the object it came from.
    Agg2D(const Agg2D&) = delete;
    Agg2D& operator=(const Agg2D&) = delete;

    // Stores a colour as it is, past the matrices, the clip box and blending. A point outside the
    // buffer is ignored.
    void storePixel(int x, int y, Color c);

    void clearIfDirty() override;
    Agg2D* drawingContext() override;
    // May be called again to move to another buffer. Settings return to their starting values,
    // except for the filling rule, the font, and the blend mode and colour for images, which carry
    // over.
    void attachBuffer(uint8_t* buffer, unsigned width, unsigned height, int stride) override;

    // Returns screen coordinates, although setClipBox takes world coordinates: under a viewport
    // that doubles sizes, a box set as 0, 0, 10, 10 reads back as 0, 0, 20, 20.
    Box getClipBox() const override;
    void setClipBox(double x1, double y1, double x2, double y2) override;
    // The two clearAll calls reach every pixel of the buffer; the two clearClipBox calls stay
    // within the clip box.
    void clearAllRgba(int r, int g, int b, int a) override;
    void clearAllColor(Color c) override;
    void clearClipBoxRgba(int r, int g, int b, int a) override;
    void clearClipBoxColor(Color c) override;

    double worldToScreenDist(double d) const override;
    void worldToScreenPoint(double& x, double& y) const override;
    double screenToWorldDist(double d) const override;
    void screenToWorldPoint(double& x, double& y) const override;
    void snapToPixelCenter(double& x, double& y) const override;
    bool pointInClipBox(double x, double y) const override;

    int getBlendMode() const override;
    void setBlendMode(int mode) override;
    int getImageBlendMode() const override;
    void setImageBlendMode(int mode) override;
    Color getImageBlendColor() const override;
    void setImageBlendColorRgba(int r, int g, int b, int a) override;
    void setImageBlendColor(Color c) override;
    double getMasterAlpha() const override;
    // Values outside 0 to 1 are stored and returned as given; only the resulting coverage is
    // limited.
    void setMasterAlpha(double alpha) override;
    double getAntialiasGamma() const override;
    void setAntialiasGamma(double gamma) override;

    Color getFillColor() const override;
    void fillColorRgba(int r, int g, int b, int a) override;
    void fillColor(Color c) override;
    void noFill() override;
    Color getLineColor() const override;
    void lineColorRgba(int r, int g, int b, int a) override;
    void lineColor(Color c) override;
    void noLine() override;

    // The profile sets how wide the colours blend: 1 spreads a fill over 2 * 127 = 254 table
    // entries, 0.5 over 127.
    void setFillLinearGradient(double x1, double y1, double x2, double y2, Color c1, Color c2,
                               double profile) override;
    void setLineLinearGradient(double x1, double y1, double x2, double y2, Color c1, Color c2,
                               double profile) override;
    // Needs a radial gradient set before; it supplies only a new centre and radius.
    void moveFillRadialGradient(double x, double y, double r) override;
    void setFillRadialGradient3(double x, double y, double r, Color c1, Color c2,
                                Color c3) override;
    void setFillRadialGradient(double x, double y, double r, Color c1, Color c2,
                               double profile) override;
    void moveLineRadialGradient(double x, double y, double r) override;
    void setLineRadialGradient3(double x, double y, double r, Color c1, Color c2,
                                Color c3) override;
    void setLineRadialGradient(double x, double y, double r, Color c1, Color c2,
                               double profile) override;

    double getLineWidth() const override;
    void lineWidth(double width) override;
    int getLineCap() const override;
    void setLineCap(int cap) override;
    int getLineJoin() const override;
    void setLineJoin(int join) override;
    bool getFillEvenOdd() const override;
    void setFillEvenOdd(bool evenOdd) override;

    void setTransform(const Affine& m) override;
    Affine getTransform() const override;
    // Gives out the matrix itself. A write through the reference runs no method of this class, so
    // by itself it leaves renderMatrix_ as it was.
    Affine& userMatrixRef() override;
    void resetTransform() override;
    void multiplyMatrix(const Affine& m) override;
    void multiplyMatrixValues(const double* m) override;
    void rotateAbout(double angle, double x, double y) override;
    void rotate(double angle) override;
    void scaleXY(double sx, double sy) override;
    void scale(double s) override;
    void skew(double sx, double sy) override;
    void translate(double dx, double dy) override;
    void mapToParallelogram(double x1, double y1, double x2, double y2,
                            const double* parallelogram) override;
    void setViewport(double wx1, double wy1, double wx2, double wy2, double sx1, double sy1,
                     double sx2, double sy2, int option, int slice) override;

    void line(double x1, double y1, double x2, double y2) override;
    void triangle(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void rectangle(double x1, double y1, double x2, double y2) override;
    // The bottom radii come before the top ones. roundedRectXY uses one pair for all corners and
    // roundedRect a single radius.
    void roundedRect4(double x1, double y1, double x2, double y2, double rxBottom, double ryBottom,
                      double rxTop, double ryTop) override;
    void roundedRectXY(double x1, double y1, double x2, double y2, double rx, double ry) override;
    void roundedRect(double x1, double y1, double x2, double y2, double r) override;
    void ellipse(double cx, double cy, double rx, double ry) override;
    void arc(double cx, double cy, double rx, double ry, double start, double sweep) override;
    void star(double cx, double cy, double r1, double r2, double startAngle, int rays) override;
    void cubicBezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4) override;
    void quadBezier(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void polygon(const double* xy, int count) override;
    void polyline(const double* xy, int count) override;

    // From here to renderPath, calls work on one stored path: clearPath begins anew, the others
    // append, and several sub-paths may be collected before a single renderPath. The Rel forms
    // take offsets from the current point.
    void clearPath() override;
    void moveTo(double x, double y) override;
    void moveRel(double dx, double dy) override;
    void lineTo(double x, double y) override;
    void lineRel(double dx, double dy) override;
    void hLineTo(double x) override;
    void hLineRel(double dx) override;
    void vLineTo(double y) override;
    void vLineRel(double dy) override;
    void svgArcTo(double rx, double ry, double angle, bool largeArc, bool sweep, double x,
                  double y) override;
    void svgArcRel(double rx, double ry, double angle, bool largeArc, bool sweep, double dx,
                   double dy) override;
    void smoothQuadTo(double x, double y) override;
    void quadTo(double cx, double cy, double x, double y) override;
    void smoothQuadRel(double dx, double dy) override;
    void quadRel(double dcx, double dcy, double dx, double dy) override;
    void smoothCubicTo(double c2x, double c2y, double x, double y) override;
    void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override;
    void smoothCubicRel(double dc2x, double dc2y, double dx, double dy) override;
    void cubicRel(double dc1x, double dc1y, double dc2x, double dc2y, double dx,
                  double dy) override;
    // A direction of 1 runs one way round, any other value the other way, which matters to the
    // non-zero filling rule.
    void appendEllipse(double cx, double cy, double rx, double ry, int direction) override;
    void closeSubpath() override;
    void renderPath(int kind) override;

    int getImageFilter() const override;
    void setImageFilter(int filter) override;
    int getImageResample() const override;
    void setImageResample(int mode) override;

    void setFont(const std::string& name) override;
    void text(double x, double y, const std::string& s) override;

private:
    using PlainFormat = agg::pixfmt_bgra32;
    using CompositeFormat =
        agg::pixfmt_custom_blend_rgba<CompositingBlender, agg::rendering_buffer>;
    using Curves = agg::conv_curve<agg::path_storage>;

    // Truncates a screen coordinate; one too far away for an int stays far away.
    static int toPixel(double coordinate);
    // Lowers an approximation scale so that a shape of any size has a bounded number of segments.
    static double limitDetail(double scale, double size);

    // Has to run after every change to masterAlpha_ or antialiasGamma_, since the rasterizer sees
    // them only through its table.
    void updateGamma();
    void prepend(const agg::trans_affine& m);
    void refreshMatrix();
    // Takes the paint as a parameter so that fill and line share one conversion to screen
    // coordinates.
    void placeRadial(Paint& paint, double x, double y, double r) const;
    // The scale is the wanted detail of the corners, before limitDetail lowers it for large boxes.
    void drawRounded(const Box& box, double rxBottom, double ryBottom, double rxTop, double ryTop,
                     double scale);
    void drawPolygon(const double* xy, int count, int kind);
    bool prepareFlattening();
    template <class Shape>
    void render(Shape& shape, Paint& paint);
    template <class Base>
    void sweep(Base& base, Paint& paint);
    void drawGlyph(const Glyph& glyph, int left, int top);

    // The order of these members matters. Each is built from the one it refers to, and a renderer
    // asks its format, and through it the buffer, for the size while it is constructed. The buffer
    // is still empty then, so the renderers admit no pixels until attachBuffer calls setClipBox.
    agg::rendering_buffer buffer_;
    // Both formats look at the same memory, so what one renderer writes the other blends with.
    PlainFormat plainFormat_{buffer_};
    CompositeFormat compositeFormat_{buffer_};
    agg::renderer_base<PlainFormat> plain_{plainFormat_};
    agg::renderer_base<CompositeFormat> composite_{compositeFormat_};
    // Clips before it converts to fixed point, so distant vertices cannot overflow.
    agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> rasterizer_;
    // Scanline and span memory are kept as members so that their storage is reused from one shape
    // to the next.
    agg::scanline_u8 scanline_;
    agg::span_allocator<agg::rgba8> spans_;

    // In screen coordinates and not cut to the buffer; the renderers hold the cut version in whole
    // pixels.
    Box clipBox_;
    // attachBuffer assigns many of these starting values again, and the constructor calls it, so a
    // changed default must be changed there too.
    int blendMode_ = BlendMode::Alpha;
    double masterAlpha_ = 1;
    double antialiasGamma_ = 1;
    Paint fill_;
    Paint line_;
    double strokeWidth_ = 1;
    int lineCap_ = agg::round_cap;
    int lineJoin_ = agg::round_join;
    // Matches the rule an AGG rasterizer starts with; the two agree from the outset without a
    // call.
    bool evenOdd_ = false;
    const RasterFont* font_ = FindRasterFont("gse4x6");

    int imageBlendMode_ = BlendMode::Dst;
    Color imageBlendColor_{0, 0, 0, 255};
    int imageFilter_ = 1;
    int imageResample_ = 0;

    Affine userMatrix_;
    // The clip box passes through this matrix alone, while gradients are placed with
    // renderMatrix_.
    agg::trans_affine viewportMatrix_;
    agg::trans_affine renderMatrix_;
    double approximationScale_ = 2;

    // The vertices as given, before any matrix, with curves still as control points.
    agg::path_storage path_;
    // Set by moveTo and written into the closing command by closeSubpath, so that a moveRel after
    // it continues from the right point.
    agg::point_d subpathStart_{0, 0};
    // Curves and stroke are stages that hold a reference to the one before and pull vertices when
    // asked. They see whatever path_ contains at that moment, and must be declared after it.
    Curves curves_{path_};
    agg::conv_stroke<Curves> stroke_{curves_};
};

// A target as it is before the first picture: over a buffer of a fixed size.
class AggDrawTargetImplementation final : public Agg2D {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 384;
    // 256 * 384 * 4 = 393216 bytes, the least that the buffer passed to the constructor must hold.
    static constexpr int kBufferSize = kWidth * kHeight * 4;

    explicit AggDrawTargetImplementation(uint8_t* buffer)
        : Agg2D(buffer, kWidth, kHeight, kWidth * 4) {}
};
