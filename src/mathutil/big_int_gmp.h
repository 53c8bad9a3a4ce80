#pragma once
// GMP access to a `BigInt`, for sources that compute with GMP directly. Include only
// in .cpp files.

#include <gmp.h>

#include "mathutil/big_int.h"

namespace kelvatrix::mathutil {

inline mpz_ptr Mpz(BigInt& v) { return static_cast<mpz_ptr>(v.Raw()); }
inline mpz_srcptr Mpz(const BigInt& v) { return static_cast<mpz_srcptr>(v.Raw()); }

}  // namespace kelvatrix::mathutil
