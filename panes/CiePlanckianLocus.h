#pragma once
// Chromaticity of a blackbody radiator for the CIE 1931 observer at 391
// temperatures: 1000 K to 8000 K in steps of 50 K, then 8200 K to 58000 K in
// steps of 200 K. The same points in the three diagrams (v' = 1.5 v). Generated
// at build time by tools/gen_cie_diagrams from Planck's law and data/.
inline constexpr int kPlanckianLocusSize = 391;

extern const float g_planck1931X[kPlanckianLocusSize];
extern const float g_planck1931Y[kPlanckianLocusSize];
extern const double g_planck1960U[kPlanckianLocusSize];
extern const double g_planck1960V[kPlanckianLocusSize];
extern const float g_planck1976U[kPlanckianLocusSize];
extern const float g_planck1976V[kPlanckianLocusSize];
