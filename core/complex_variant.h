#pragma once

#include <QString>
#include <complex>

namespace krv {

// A complex number as text: "1+2i", "0.5-1.5i", "2i" (no real part when it is 0), each
// part in the system's 15-significant-digit number text.
QString ComplexText(std::complex<double> value);

// `result` of an operation on a and b: a NaN part that the operands did not bring in
// raises the invalid-operation error, an infinite one overflow.
std::complex<double> CheckComplexResult(std::complex<double> result, std::complex<double> a,
                                        std::complex<double> b);

}  // namespace krv
