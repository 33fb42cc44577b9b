/*
 * Converts gamma-encoded colours to Lab through linear light and white-scaled XYZ, then measures
 * how far apart two Lab colours look. Chroma and hue are corrected before the differences are
 * taken, and each difference is scaled by a weight that depends on where the pair lies. Nothing is
 * stored between calls, so the functions can run in any order.
 */
#include "game/look/Palette.h"

#include <cmath>

namespace dockyard {
namespace {

// Dark channels up to 0.04045 take a straight segment and the rest a power curve; 0.5 comes out
// near 0.214.
double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The straight branch replaces the cube root near zero, where its slope grows without bound. At t
// = 0 it gives 16/116, which makes L exactly 0 for black.
double LabF(double t) {
    constexpr double kEpsilon = 216.0 / 24389, kKappa = 24389.0 / 27;
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116;
}

double Degrees(double radians) {
    return radians * 180 / 3.14159265358979323846;
}
double Radians(double degrees) {
    return degrees * 3.14159265358979323846 / 180;
}

}  // namespace

Lab ToLab(platform::Color rgb) {
    const double r = Linear(rgb.r), g = Linear(rgb.g), b = Linear(rgb.b);
    // Dividing x and z by the row sums makes white 1 on all three axes, hence L 100 and a and b
    // about 0; the y row already sums to 1.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
    return {static_cast<float>(116 * fy - 16), static_cast<float>(500 * (fx - fy)),
            static_cast<float>(200 * (fy - fz))};
}

float DeltaE2000(Lab x, Lab y) {
    // Sharma, Wu and Dalal (2005), step by step.
    const double L1 = x.L, a1 = x.a, b1 = x.b, L2 = y.L, a2 = y.a, b2 = y.b;
    const double c1 = std::hypot(a1, b1), c2 = std::hypot(a2, b2);
    const double cMean7 = std::pow((c1 + c2) / 2, 7);
    // Stretches a for dull colours: g nears 0.5 at zero chroma, is about 0.146 at mean chroma 25
    // and fades towards 0 beyond.
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1p = (1 + g) * a1, a2p = (1 + g) * a2;
    const double c1p = std::hypot(a1p, b1), c2p = std::hypot(a2p, b2);
    auto hue = [](double b, double ap) {
        if (b == 0 && ap == 0) return 0.0;
        double h = Degrees(std::atan2(b, ap));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(b1, a1p), h2 = hue(b2, a2p);
    const double dL = L2 - L1, dC = c2p - c1p;
    double dh = 0;
    if (c1p * c2p != 0) {
        // Takes the short way round the hue circle: 350 to 10 gives -340, which becomes 20. If
        // either colour is grey, dh stays 0.
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));
    const double lMean = (L1 + L2) / 2, cpMean = (c1p + c2p) / 2;
    double hMean = h1 + h2;
    if (c1p * c2p != 0) {
        // Hues over 180 apart are averaged across the wrap: 350 and 30 give 10, not 190. With a
        // grey in the pair the plain sum stands.
        if (std::fabs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2;
        else
            hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Radians(hMean - 30)) +
                     0.24 * std::cos(Radians(2 * hMean)) + 0.32 * std::cos(Radians(3 * hMean + 6)) -
                     0.20 * std::cos(Radians(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cp7 = std::pow(cpMean, 7);
    const double rC = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
    const double l50 = (lMean - 50) * (lMean - 50);
    const double sL = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sC = 1 + 0.045 * cpMean;
    const double sH = 1 + 0.015 * cpMean * t;
    const double rT = -std::sin(Radians(2 * dTheta)) * rC;
    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return static_cast<float>(std::sqrt(l * l + c * c + h * h + rT * c * h));
}

platform::Color Lighter(platform::Color c, float share) {
    return {c.r + (1 - c.r) * share, c.g + (1 - c.g) * share, c.b + (1 - c.b) * share, c.a};
}

}  // namespace dockyard
