#pragma once
// The instruments the simulator's command line can be: one model of each
// instrument kind, with the type code the model catalogue gives its name. An
// instrument made of a model is one consistent instrument: its identification,
// its measurement replies (laid out as its kind at its firmware) and its
// test-setting block all belong to that model.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/SimInstrument.h"

struct SimModel {
    std::string name;
    int typeCode;
};

const std::vector<SimModel>& SimModels();
// One line of the model list: the name, the kind the model catalogue puts
// the name's type in, in words ("UV Irradiance"), and the type code.
std::string DescribeSimModel(const SimModel& model);
// Null when the simulator offers no model of that name.
const SimModel* FindSimModel(const std::string& name);

// The model at the firmware version, answering with the demo lamp.
SimInstrument SimulatedInstrument(const SimModel& model, uint16_t firmware);

// The test-setting block the model's instrument reads out at the firmware.
std::vector<uint8_t> SimTestSetting(const SimModel& model, int firmware);
