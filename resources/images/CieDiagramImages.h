#pragma once
// PNG bytes of the CIE 1931, CIE 1960 and CIE 1976 diagram backgrounds (0, 1, 2),
// generated at build time by tools/gen_cie_diagrams; empty for any other index.
#include <span>

std::span<const unsigned char> CieDiagramPng(int diagram);
