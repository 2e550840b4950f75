#pragma once

#include <cstdint>
#include <string>

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    bool operator==(const Color&) const = default;
};

// Maps (x, y) to (sx * x + shx * y + tx, shy * x + sy * y + ty).
struct Affine {
    double sx = 1, shy = 0, shx = 0, sy = 1, tx = 0, ty = 0;
};

struct Box {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct BlendMode {
    enum : int {
        Clear,
        Src,
        Dst,
        SrcOver,
        DstOver,
        SrcIn,
        DstIn,
        SrcOut,
        DstOut,
        SrcAtop,
        DstAtop,
        Xor,
        Plus,
        Minus,
        Multiply,
        Screen,
        Overlay,
        Darken,
        Lighten,
        ColorDodge,
        ColorBurn,
        HardLight,
        SoftLight,
        Difference,
        Exclusion,
        Contrast,
        Invert,
        InvertRgb,
        Alpha, // plain alpha blending, without a compositing operation
    };
};

struct PathKind {
    enum : int { Fill, Stroke, FillAndStroke, FillWithLineColor };
};

class Agg2D;

// Everything that is drawn over the picture goes through this interface. Coordinates are in world
// units, angles in radians.
class AggDrawTarget {
public:
    virtual ~AggDrawTarget() = default;

    // Fills the buffer with transparent black, unless `clean` is set.
    virtual void clearIfDirty() = 0;
    virtual Agg2D* drawingContext() = 0;
    // Binds the target to rows of B, G, R, A bytes. Colours, stroke, clip box, blending and the
    // rendering matrix return to their defaults; the font, the path and the other matrices stay.
    virtual void attachBuffer(uint8_t* buffer, unsigned width, unsigned height, int stride) = 0;

    // Clipping, and clearing without blending.
    virtual Box getClipBox() const = 0;
    virtual void setClipBox(double x1, double y1, double x2, double y2) = 0;
    virtual void clearAllRgba(int r, int g, int b, int a) = 0;
    virtual void clearAllColor(Color c) = 0;
    virtual void clearClipBoxRgba(int r, int g, int b, int a) = 0;
    virtual void clearClipBoxColor(Color c) = 0;

    // Conversions between world and screen.
    virtual double worldToScreenDist(double d) const = 0;
    virtual void worldToScreenPoint(double& x, double& y) const = 0;
    virtual double screenToWorldDist(double d) const = 0;
    virtual void screenToWorldPoint(double& x, double& y) const = 0;
    virtual void snapToPixelCenter(double& x, double& y) const = 0;
    virtual bool pointInClipBox(double x, double y) const = 0;

    // Blending. A mode is a BlendMode; setBlendMode ignores any other number.
    virtual int getBlendMode() const = 0;
    virtual void setBlendMode(int mode) = 0;
    virtual int getImageBlendMode() const = 0;
    virtual void setImageBlendMode(int mode) = 0;
    virtual Color getImageBlendColor() const = 0;
    virtual void setImageBlendColorRgba(int r, int g, int b, int a) = 0;
    virtual void setImageBlendColor(Color c) = 0;
    virtual double getMasterAlpha() const = 0;
    virtual void setMasterAlpha(double alpha) = 0;
    virtual double getAntialiasGamma() const = 0;
    virtual void setAntialiasGamma(double gamma) = 0;

    // Solid colours. Components count by their low 8 bits.
    virtual Color getFillColor() const = 0;
    virtual void fillColorRgba(int r, int g, int b, int a) = 0;
    virtual void fillColor(Color c) = 0;
    virtual void noFill() = 0;
    virtual Color getLineColor() const = 0;
    virtual void lineColorRgba(int r, int g, int b, int a) = 0;
    virtual void lineColor(Color c) = 0;
    virtual void noLine() = 0;

    // Gradients stay where they were set, whatever transforms follow. `profile` is the share of the
    // distance over which c1 turns into c2.
    virtual void setFillLinearGradient(double x1, double y1, double x2, double y2, Color c1,
                                       Color c2, double profile) = 0;
    virtual void setLineLinearGradient(double x1, double y1, double x2, double y2, Color c1,
                                       Color c2, double profile) = 0;
    virtual void moveFillRadialGradient(double x, double y, double r) = 0;
    virtual void setFillRadialGradient3(double x, double y, double r, Color c1, Color c2,
                                        Color c3) = 0;
    virtual void setFillRadialGradient(double x, double y, double r, Color c1, Color c2,
                                       double profile) = 0;
    virtual void moveLineRadialGradient(double x, double y, double r) = 0;
    virtual void setLineRadialGradient3(double x, double y, double r, Color c1, Color c2,
                                        Color c3) = 0;
    virtual void setLineRadialGradient(double x, double y, double r, Color c1, Color c2,
                                       double profile) = 0;

    // Stroke and filling rule. Caps and joins have AGG's numbers.
    virtual double getLineWidth() const = 0;
    virtual void lineWidth(double width) = 0;
    virtual int getLineCap() const = 0;
    virtual void setLineCap(int cap) = 0;
    virtual int getLineJoin() const = 0;
    virtual void setLineJoin(int join) = 0;
    virtual bool getFillEvenOdd() const = 0;
    virtual void setFillEvenOdd(bool evenOdd) = 0;

    // The rendering matrix is the user matrix followed by the viewport. setTransform and
    // resetTransform override it until either of those changes. The newest user transform is the
    // first to be applied to a point.
    virtual void setTransform(const Affine& m) = 0;
    virtual Affine getTransform() const = 0;
    virtual Affine& userMatrixRef() = 0;
    virtual void resetTransform() = 0;
    virtual void multiplyMatrix(const Affine& m) = 0;
    virtual void multiplyMatrixValues(const double* m) = 0;
    virtual void rotateAbout(double angle, double x, double y) = 0;
    virtual void rotate(double angle) = 0;
    virtual void scaleXY(double sx, double sy) = 0;
    virtual void scale(double s) = 0;
    virtual void skew(double sx, double sy) = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void mapToParallelogram(double x1, double y1, double x2, double y2,
                                    const double* parallelogram) = 0;
    // Options 1 to 9 keep the aspect ratio and align from top left to bottom right, row by row;
    // others stretch. `slice` fills the screen rectangle instead of fitting into it.
    virtual void setViewport(double wx1, double wy1, double wx2, double wy2, double sx1, double sy1,
                             double sx2, double sy2, int option, int slice) = 0;

    // Shapes replace the path and are drawn at once.
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    virtual void triangle(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void rectangle(double x1, double y1, double x2, double y2) = 0;
    virtual void roundedRect4(double x1, double y1, double x2, double y2, double rxBottom,
                              double ryBottom, double rxTop, double ryTop) = 0;
    virtual void roundedRectXY(double x1, double y1, double x2, double y2, double rx,
                               double ry) = 0;
    virtual void roundedRect(double x1, double y1, double x2, double y2, double r) = 0;
    virtual void ellipse(double cx, double cy, double rx, double ry) = 0;
    virtual void arc(double cx, double cy, double rx, double ry, double start, double sweep) = 0;
    virtual void star(double cx, double cy, double r1, double r2, double startAngle, int rays) = 0;
    virtual void cubicBezier(double x1, double y1, double x2, double y2, double x3, double y3,
                             double x4, double y4) = 0;
    virtual void quadBezier(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void polygon(const double* xy, int count) = 0;
    virtual void polyline(const double* xy, int count) = 0;

    // The path, which only renderPath draws. Its `kind` is a PathKind.
    virtual void clearPath() = 0;
    virtual void moveTo(double x, double y) = 0;
    virtual void moveRel(double dx, double dy) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void lineRel(double dx, double dy) = 0;
    virtual void hLineTo(double x) = 0;
    virtual void hLineRel(double dx) = 0;
    virtual void vLineTo(double y) = 0;
    virtual void vLineRel(double dy) = 0;
    virtual void svgArcTo(double rx, double ry, double angle, bool largeArc, bool sweep, double x,
                          double y) = 0;
    virtual void svgArcRel(double rx, double ry, double angle, bool largeArc, bool sweep, double dx,
                           double dy) = 0;
    virtual void smoothQuadTo(double x, double y) = 0;
    virtual void quadTo(double cx, double cy, double x, double y) = 0;
    virtual void smoothQuadRel(double dx, double dy) = 0;
    virtual void quadRel(double dcx, double dcy, double dx, double dy) = 0;
    virtual void smoothCubicTo(double c2x, double c2y, double x, double y) = 0;
    virtual void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
    virtual void smoothCubicRel(double dc2x, double dc2y, double dx, double dy) = 0;
    virtual void cubicRel(double dc1x, double dc1y, double dc2x, double dc2y, double dx,
                          double dy) = 0;
    virtual void appendEllipse(double cx, double cy, double rx, double ry, int direction) = 0;
    virtual void closeSubpath() = 0;
    virtual void renderPath(int kind) = 0;

    // Image settings are only stored: no operation draws an image.
    virtual int getImageFilter() const = 0;
    virtual void setImageFilter(int filter) = 0;
    virtual int getImageResample() const = 0;
    virtual void setImageResample(int mode) = 0;

    // Text, one glyph a byte, in the line colour. After an unknown font name nothing is drawn.
    virtual void setFont(const std::string& name) = 0;
    virtual void text(double x, double y, const std::string& s) = 0;
    // The same within a black outline of one unit.
    void textOutlined(double x, double y, const std::string& s);

    static double pi();
    static double degToRad(double degrees);
    static double radToDeg(double radians);

    // Cleared by text and by rounded rectangles only.
    bool clean = true;
};
