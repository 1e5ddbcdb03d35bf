#pragma once

#include <memory>
#include <utility>

class CTM30Calculator;

// The record's TM-30 calculator, made by the TM-30 update when it first needs
// one, so that a record carries no calculator tables until then. The
// calculator's state never travels with a record: a copy starts without one,
// and assigning keeps the destination's own. Moves hand it over.
class Tm30CalcHandle {
public:
    Tm30CalcHandle() = default;
    Tm30CalcHandle(const Tm30CalcHandle&) noexcept {}
    Tm30CalcHandle& operator=(const Tm30CalcHandle&) noexcept { return *this; }
    Tm30CalcHandle(Tm30CalcHandle&&) noexcept = default;
    Tm30CalcHandle& operator=(Tm30CalcHandle&&) noexcept = default;

    CTM30Calculator* Get() const { return m_calc.get(); }
    void Set(std::shared_ptr<CTM30Calculator> calc) { m_calc = std::move(calc); }

private:
    // shared_ptr only for its type-erased deleter: the calculator's type is
    // incomplete here. The handle never shares it with another handle.
    std::shared_ptr<CTM30Calculator> m_calc;
};
