#pragma once

#include "control/TestControl.h"
#include "link/MeterLink.h"

// Whatever way a test ends, a supply that was switched on is switched off and
// sampling that was started is stopped, each exactly once. The supply goes off
// first: stopping sampling on a silent link takes seconds, and the operator's
// message box may wait much longer.
class TestControl::SupplyAndSampling {
public:
    explicit SupplyAndSampling(TestControl& control) : m_control(control) {}
    ~SupplyAndSampling() { End(); }
    SupplyAndSampling(const SupplyAndSampling&) = delete;
    SupplyAndSampling& operator=(const SupplyAndSampling&) = delete;

    void SupplyOn() { m_supplyOn = true; }
    void SamplingStarted() { m_sampling = true; }
    // Another owner (the test thread) takes both over.
    void HandOver()
    {
        m_supplyOn = false;
        m_sampling = false;
    }
    void End()
    {
        if (m_supplyOn) {
            m_supplyOn = false;
            m_control.PowerSourceOff();
        }
        if (m_sampling) {
            m_sampling = false;
            m_control.m_link.StopSample();
        }
    }

private:
    TestControl& m_control;
    bool m_supplyOn = false;
    bool m_sampling = false;
};
