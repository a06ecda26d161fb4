// <windows.h> as the Windows SDK's include chain leaves it: the real header,
// then the macros that the SDK's headers define and MinGW-w64's chain does
// not (small and hyper come from rpcndr.h, near and far from minwindef.h,
// interface from combaseapi.h, min and max from minwindef.h unless NOMINMAX).
// Only the check build puts this folder first on the include path
// (-DKLINGWERK_SDK_MACROS=ON, made by scripts/test.sh), so that a name that
// would not compile with Visual Studio fails here as well.
//
// NOMINMAX is read before the real header, as the including unit left it.
// (libstdc++ defines NOMINMAX itself once any of its headers is in, so a unit
// that includes a standard header first is not checked for min and max.)
#pragma once

#ifndef NOMINMAX
#define KLINGWERK_SDK_MINMAX
#endif

#include_next <windows.h>

#undef small
#define small char
#undef hyper
#define hyper __int64
#undef near
#define near
#undef far
#define far
#undef interface
#define interface struct
#ifdef KLINGWERK_SDK_MINMAX
#undef min
#define min(a, b) (((a) < (b)) ? (a) : (b))
#undef max
#define max(a, b) (((a) > (b)) ? (a) : (b))
#endif
