/*
 * Builds the binary reply body of a simulated instrument. DemoMeasurementBody writes a fixed
 * header, makes one reading from the sequence number and lets PutRow append each row the firmware
 * sends. The rows carry no tags or offsets, so their order and widths alone fix where each value
 * lies. DemoSpectrum computes the lamp's spectrum from the same kind of sequence number.
 */
#include "tests/support/DemoMeasurement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "tests/support/DemoReading.h"
#include "tests/support/LightColorimetry.h"
#include "tests/support/SimModel.h"
#include "tests/support/SimReplyLayout.h"

namespace {

using Q = DemoQuantity;

constexpr std::size_t kHeaderBytes = 36;

// Appends the four bytes of a float in the host's byte order, after narrowing from double.
void PutFloat(std::vector<uint8_t>& body, double value)
{
    const float f = static_cast<float>(value);
    uint8_t bytes[4];
    std::memcpy(bytes, &f, 4);
    body.insert(body.end(), bytes, bytes + 4);
}

// The text and its terminating zeros, `width` bytes in all.
void PutText(std::vector<uint8_t>& body, const std::string& text, int width)
{
    // At most width - 1 characters are copied, so a longer text is cut and still ends in a zero;
    // width must be at least 1.
    std::vector<uint8_t> field(static_cast<std::size_t>(width), 0);
    std::copy_n(text.begin(), std::min(text.size(), field.size() - 1), field.begin());
    body.insert(body.end(), field.begin(), field.end());
}

std::string LocalTime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

double Gaussian(double nm, double centre, double sigma) { return std::exp(-0.5 * std::pow((nm - centre) / sigma, 2)); }

// An InGaN die at 450 nm (its long-wave flank a little wider) under a garnet
// phosphor and a red nitride phosphor: about 4000 K, Ra about 84. The phosphors
// stay below the blue peak at every drift.
double WhiteLed(double nm, double phosphor)
{
    const double blue = Gaussian(nm, 450.0, nm < 450.0 ? 8.5 : 11.5);
    return blue + phosphor * (0.85 * Gaussian(nm, 552.0, 45.0) + 0.68 * Gaussian(nm, 630.0, 35.0));
}

// Spectra of the transmittance colour meters are fractions of the light let through.
bool SendsTransmittance(int typeCode) { return typeCode == 401; }

void PutRow(std::vector<uint8_t>& body, const SimRow& row, const SimModel& model, int firmware, uint32_t integrationUs,
            const DemoReading& reading)
{
    switch (row.quantity) {
    case Q::Ri:
        for (double v : reading.ri)
            PutFloat(body, v);
        return;
    case Q::LuxPoints:
        for (double v : reading.luxPoints)
            PutFloat(body, v);
        return;
    case Q::FlickerWave:
        for (double v : reading.flicker)
            PutFloat(body, v);
        return;
    case Q::Spectrum: {
        const std::vector<double> spectrum =
            SendsTransmittance(model.typeCode) ? DemoTransmittance() : reading.spectrum;
        const int points = SimSpectrumPoints(model.typeCode, firmware);
        // The model fixes the number of points: a shorter spectrum is padded with zeros, a longer
        // one cut.
        for (int i = 0; i < points; ++i)
            PutFloat(body, i < static_cast<int>(spectrum.size()) ? spectrum[static_cast<std::size_t>(i)] : 0.0);
        return;
    }
    case Q::DateText:
        PutText(body, LocalTime("%Y-%m-%d"), kDateTextBytes);
        return;
    case Q::TimeText:
        PutText(body, LocalTime("%H:%M:%S"), kTimeTextBytes);
        return;
    case Q::IntegTime:
        // An integration time of 100000 goes out as 100 or as 100000, depending on the model.
        PutFloat(body, SimSendsMilliseconds(model.typeCode) ? integrationUs / 1000.0 : double(integrationUs));
        return;
    default: {
        const double value = reading[row.quantity];
        PutFloat(body, SimSendsTenths(row.quantity, model.typeCode, firmware) ? value / 10 : value);
        return;
    }
    }
}

}  // namespace

std::vector<double> DemoSpectrum(int sequence)
{
    // For sequences from 0 up this steps through 0, -4, 3, -1 and so on, meeting all eleven values
    // before it repeats, since 7 and 11 share no factor.
    const double drift = (sequence * 7 + 5) % 11 - 5;  // -5 ... 5
    const double lux = 512.3 + 1.7 * drift;
    std::vector<double> s(kLightPoints);
    for (int i = 0; i < kLightPoints; ++i)
        s[static_cast<size_t>(i)] = WhiteLed(kLightFirstNm + i, 1.0 + 0.005 * drift);
    // The shape is built first and then scaled as a whole to the wanted lux, 505.5 at drift -4, so
    // the phosphor's share does not shift the brightness.
    const double scale = lux / Illuminance(s);
    for (double& v : s)
        v *= scale;
    return s;
}

std::vector<uint8_t> DemoMeasurementBody(const SimModel& model, int firmware, uint32_t integrationUs, int sequence)
{
    std::vector<uint8_t> body(kHeaderBytes, 0);
    std::copy_n(model.name.begin(), std::min<std::size_t>(model.name.size(), 10), body.begin());
    // Low byte first: 1220 is 0x04C4, stored as C4 04. A name of ten characters runs right up to
    // it without a terminating zero.
    body[10] = static_cast<uint8_t>(firmware & 0xFF);
    body[11] = static_cast<uint8_t>(firmware >> 8);
    const DemoReading reading = MakeDemoReading(sequence);
    // A row this firmware does not send takes no bytes, so the rows after it move up.
    for (const SimRow& row : SimReplyRows(model.typeCode, firmware))
        if (row.SentBy(firmware))
            PutRow(body, row, model, firmware, integrationUs, reading);
    return body;
}

std::vector<uint8_t> DemoMeasurementBody(int sequence)
{
    return DemoMeasurementBody(*FindSimModel("VENK-470"), 1220, 100000, sequence);
}
