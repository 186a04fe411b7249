#pragma once

#include <cmath>
#include <vector>

namespace sarvane::cabtable
{

/** A complex number with the arithmetic written out, so that every compiler performs the same
    operations in the same order (std::complex's multiplication may call a library routine). */
struct Complex
{
    double re = 0.0, im = 0.0;

    Complex operator+ (Complex o) const noexcept { return { re + o.re, im + o.im }; }
    Complex operator* (Complex o) const noexcept { return { re * o.re - im * o.im, re * o.im + im * o.re }; }
    Complex operator* (double g) const noexcept { return { re * g, im * g }; }
    Complex operator/ (Complex o) const noexcept
    {
        const double d = o.re * o.re + o.im * o.im;
        return { (re * o.re + im * o.im) / d, (im * o.re - re * o.im) / d };
    }
    Complex& operator+= (Complex o) noexcept { return *this = *this + o; }
    Complex& operator*= (Complex o) noexcept { return *this = *this * o; }
    double norm() const noexcept { return re * re + im * im; }
};

/** One analog filter section, evaluated exactly on the imaginary axis s = j·2πf.

    With w = f/f0 (p = j·w the normalised frequency), A = 10^(gainDb/40):
    - peak:      (p² + p·A/Q + 1) / (p² + p/(A·Q) + 1)
    - lowShelf:  A·(p² + p·√A/Q + A) / (A·p² + p·√A/Q + 1)
    - highShelf: A·(A·p² + p·√A/Q + 1) / (p² + p·√A/Q + A)
    - highPass2: p² / (p² + p/Q + 1);  lowPass2: 1 / (p² + p/Q + 1)
    - highPass1: p / (p + 1);          lowPass1: 1 / (p + 1)
    - proximity: (p + 1) / (p + 1/G) (the gradient microphone's near-field bass rise: G at low
      frequencies, 1 at high ones; f0 is its corner).
    Every section has its poles and zeros in the closed left half plane, so any product of them
    is minimum phase. */
struct Section
{
    enum class Kind
    {
        peak,
        lowShelf,
        highShelf,
        highPass2,
        lowPass2,
        highPass1,
        lowPass1,
        proximity
    };

    Kind kind;
    double f0;
    double a = 1.0; ///< 10^(gainDb/40) for peaks and shelves, the linear bass gain G for proximity
    double q = 0.7071067811865476;

    Complex at (double hz) const noexcept
    {
        const double w = hz / f0;
        const double w2 = w * w;
        switch (kind)
        {
            case Kind::peak:
                return Complex{ 1.0 - w2, w * a / q } / Complex{ 1.0 - w2, w / (a * q) };
            case Kind::lowShelf:
            {
                const double k = std::sqrt (a) / q;
                return Complex{ a * (a - w2), a * w * k } / Complex{ 1.0 - a * w2, w * k };
            }
            case Kind::highShelf:
            {
                const double k = std::sqrt (a) / q;
                return Complex{ a * (1.0 - a * w2), a * w * k } / Complex{ a - w2, w * k };
            }
            case Kind::highPass2:
                return Complex{ -w2, 0.0 } / Complex{ 1.0 - w2, w / q };
            case Kind::lowPass2:
                return Complex{ 1.0, 0.0 } / Complex{ 1.0 - w2, w / q };
            case Kind::highPass1:
                return Complex{ 0.0, w } / Complex{ 1.0, w };
            case Kind::lowPass1:
                return Complex{ 1.0, 0.0 } / Complex{ 1.0, w };
            case Kind::proximity:
                return Complex{ 1.0, w } / Complex{ 1.0 / a, w };
        }
        return { 1.0, 0.0 };
    }
};

inline double amplitudeOf (double db) { return std::pow (10.0, db / 40.0); }

inline Section peak (double hz, double db, double q) { return { Section::Kind::peak, hz, amplitudeOf (db), q }; }
inline Section lowShelf (double hz, double db, double q = 0.7071067811865476) { return { Section::Kind::lowShelf, hz, amplitudeOf (db), q }; }
inline Section highShelf (double hz, double db, double q = 0.7071067811865476) { return { Section::Kind::highShelf, hz, amplitudeOf (db), q }; }
inline Section proximity (double cornerHz, double bassGain) { return { Section::Kind::proximity, cornerHz, bassGain, 1.0 }; }
inline Section highPass2 (double hz, double q) { return { Section::Kind::highPass2, hz, 0.0, q }; }
inline Section lowPass2 (double hz, double q) { return { Section::Kind::lowPass2, hz, 0.0, q }; }
inline Section highPass1 (double hz) { return { Section::Kind::highPass1, hz, 0.0, 1.0 }; }
inline Section lowPass1 (double hz) { return { Section::Kind::lowPass1, hz, 0.0, 1.0 }; }
/** Fourth-order Butterworth low-pass as two second-order sections. */
inline void appendLowPass4 (std::vector<Section>& chain, double hz)
{
    chain.push_back (lowPass2 (hz, 0.5411961001461971));
    chain.push_back (lowPass2 (hz, 1.3065629648763766));
}

/** The product of a chain of sections at one frequency. */
inline Complex response (const std::vector<Section>& chain, double hz) noexcept
{
    Complex h{ 1.0, 0.0 };
    for (const auto& s : chain)
        h *= s.at (hz);
    return h;
}

} // namespace sarvane::cabtable
