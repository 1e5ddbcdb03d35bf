#include "records/SpectDataInfo.h"
#include "records/TM30Calculator.h"

#include <memory>

void CSpectDataInfo::UpdateTm30()
{
    ResampleTo5nm();
    std::vector<GamutPoint>().swap(GamutTest);
    std::vector<GamutPoint>().swap(GamutRef);

    if (!Tm30Calc.Get())
        Tm30Calc.Set(std::make_shared<CTM30Calculator>());
    float rf = 0.0f;
    float rg = 0.0f;
    // Without a usable spectrum or CCT the record keeps the Rf and Rg the
    // instrument sent and shows no polygons, rather than another test's values.
    if (!Tm30Calc.Get()->Compute(Spect5nmData, CCT, rf, rg, GamutTest, GamutRef))
        return;
    Rf = TruncateToTenth(rf);
    Rg = TruncateToTenth(rg);
}
