#pragma once

#include "control/TestControl.h"
#include "link/MeterLink.h"

// Whatever way a test ends, sampling that was started is stopped and a supply
// that was switched on is switched off, each exactly once, before any message
// box. The instrument is asked first: a Stop reaches it at once, while a
// silent supply takes its three tries of about a second each to give up.
class TestControl::SupplyAndSampling {
public:
    explicit SupplyAndSampling(TestControl& control) : m_control(control) {}
    ~SupplyAndSampling() { End(); }
    SupplyAndSampling(const SupplyAndSampling&) = delete;
    SupplyAndSampling& operator=(const SupplyAndSampling&) = delete;

    void SupplyOn() { m_supplyOn = true; }
    void SamplingStarted() { m_sampling = true; }
    // End() will switch the supply off.
    bool SupplyIsOn() const { return m_supplyOn; }
    // Another owner (the test thread) takes both over.
    void HandOver()
    {
        m_supplyOn = false;
        m_sampling = false;
    }
    void End()
    {
        if (m_sampling) {
            m_sampling = false;
            m_control.m_link.StopSample();
        }
        if (m_supplyOn) {
            m_supplyOn = false;
            m_control.PowerSourceOff();
        }
    }

private:
    TestControl& m_control;
    bool m_supplyOn = false;
    bool m_sampling = false;
};
