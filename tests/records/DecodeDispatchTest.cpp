/*
 * Checks the tables that turn a type code into a reply decoder and a file body, and the rule that
 * picks the number of spectrum points. The two lookups are compared side by side because they can
 * differ for one code. A second test walks the codes listed for each instrument kind and demands a
 * handler in both directions.
 */
#include <gtest/gtest.h>

#include "records/InstrumentType.h"
#include "records/KindBodyDispatch.h"
#include "records/KindLayoutIlluminance.h"
#include "records/KindLayoutSixHundred.h"

namespace {

enum Expect { Header, Built };

// Anything but HeaderOnly is reported as Built, so Built alone does not prove that a handler is
// present; the tests compare the pointer as well.
template <class Handler>
Expect StatusOf(const KindBodyChoice<Handler>& choice)
{
    return choice.status == KindBodyChoice<Handler>::HeaderOnly ? Header : Built;
}

}  // namespace

TEST(KindBodyDispatch, DecoderAndFileBodyOfEachTypeCode)
{
    // Reply and file choices are independent. Codes 12 and 500 have a reply decoder of their own
    // but share the file body of 0 and 300, and 17 and 304 can be stored although their reply
    // stops at the header. Where a side is header only, its handler must be null.
    struct Case {
        int typeCode;
        Expect reply;
        Expect file;
        KindDecoder decoder;
        KindFileBody fileBody;
    } cases[] = {
        {0, Built, Built, &DecodeKindBodyIlluminance, &SerializeKindBodyIlluminance},
        {300, Built, Built, &DecodeKindBodyIlluminance, &SerializeKindBodyIlluminance},
        {12, Built, Built, &DecodeKindBodyIlluminanceIntegerRi, &SerializeKindBodyIlluminance},
        {500, Built, Built, &DecodeKindBodyIlluminanceIntegerRi, &SerializeKindBodyIlluminance},
        {204, Built, Built, &DecodeKindBodyIlluminanceNoTlci, &SerializeKindBodyIlluminanceNoTlci},
        {17, Header, Built, nullptr, &SerializeKindBodyIlluminanceNoTlci},
        {304, Header, Built, nullptr, &SerializeKindBodyIlluminanceNoTlci},
        {18, Built, Built, &DecodeKindBodyLuminance, &SerializeKindBodyLuminance},
        {24, Header, Header, nullptr, nullptr},
        {213, Header, Header, nullptr, nullptr},
        {222, Header, Header, nullptr, nullptr},
        {502, Header, Header, nullptr, nullptr},
        {505, Header, Header, nullptr, nullptr},
        {504, Built, Built, &DecodeKindBodyBasicIlluminance, &SerializeKindBodyBasicIlluminance},
        {600, Built, Built, &DecodeKindBodyBasicIlluminance, &SerializeKindBodyBasicIlluminance},
        {601, Built, Built, &DecodeKindBodyCLuxFlicker, &SerializeKindBodyCLuxFlicker},
        {602, Built, Built, &DecodeKindBodyPlantDli, &SerializeKindBodyPlantDli},
        {603, Built, Built, &DecodeKindBodyUVEnergy, &SerializeKindBodyUVEnergy},
        {604, Built, Built, &DecodeKindBodyMelanopic, &SerializeKindBodyMelanopic},
        {605, Built, Built, &DecodeKindBodyInfraredFlicker, &SerializeKindBodyInfraredFlicker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeCode);
        const auto reply = ReplyBodyOf(c.typeCode);
        const auto file = FileBodyOf(c.typeCode);
        EXPECT_EQ(StatusOf(reply), c.reply);
        EXPECT_EQ(StatusOf(file), c.file);
        EXPECT_EQ(reply.handler, c.decoder);
        EXPECT_EQ(file.handler, c.fileBody);
    }
}

TEST(KindBodyDispatch, EveryCodeOfEveryKindHasABody)
{
    // Kinds are numbered from 1 up to and including the count, so the cast is valid for each step
    // of the loop.
    for (int k = 1; k <= kInstrumentKindCount; ++k) {
        const auto kind = static_cast<InstrumentKind>(k);
        for (InstrumentType code : TypeCodesOfKind(kind)) {
            SCOPED_TRACE(code);
            EXPECT_NE(StatusOf(ReplyBodyOf(code)), Header);
            EXPECT_NE(StatusOf(FileBodyOf(code)), Header);
            EXPECT_NE(ReplyBodyOf(code).handler, nullptr);
            EXPECT_NE(FileBodyOf(code).handler, nullptr);
        }
    }
}

TEST(KindBodyDispatch, SpectrumPointCount)
{
    // The count rises from 671 to 901 at version 1220, but 504, 600 and 605 stay at 671 even at
    // 1300. Code 505 does follow the version, so the exception does not cover the 500 range as a
    // whole.
    struct Case {
        int ver;
        int typeCode;
        int points;
    } cases[] = {{1219, 0, 671},   {1220, 0, 901},   {1300, 25, 901},  {1300, 504, 671},
                 {1300, 600, 671}, {1300, 605, 671}, {1300, 505, 901}, {0, 0, 671}};
    for (const Case& c : cases) {
        EXPECT_EQ(SpectrumPointCount(c.ver, c.typeCode), c.points) << c.ver << " " << c.typeCode;
    }
}
