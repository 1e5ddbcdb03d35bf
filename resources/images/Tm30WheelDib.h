#pragma once
// Bitmap 170, the TM-30 colour wheel, as a packed 24-bit DIB (info header, then
// bottom-up BGR rows), generated at build time by tools/gen_tm30_wheel.cpp.
extern const unsigned char kTm30WheelDib[];
extern const unsigned kTm30WheelDibSize;
