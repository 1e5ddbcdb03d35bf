// A random but reproducible schedule of everything that can meet at the test
// control and the document: the instrument's key, Single, Continuous and Stop
// Test, tool dialogs holding the link, Set Integration, the instrument falling
// silent and coming back, the supply falling silent, File Open, Delete
// Selected, the connection's question after the instrument came back with
// another firmware and the questions of the tests after a No (each test asks
// until Yes; No takes no test), another program taking the working
// database's write lock and letting go, the view's retry of the readings
// pending meanwhile, and Save Database, whose copy holds every reading listed
// before it (or nothing is written while one cannot be stored); a step gives
// one to three of them in a row. After every action the command
// has returned in time and no test thread spins; after every step, once the
// other program let go and things settle, the supply is off, sampling
// stopped, the control listening again, every listed test with an ID stored,
// and every reading shown and every test stored before (each reading is told
// apart by its illuminance, a row that no load can read among them) still
// stored or archived, once only, or still pending, unless the operator
// deleted it.
// KOLM_SCHEDULE_SEED repeats a run; the seed is printed on failure.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "control/RecordCommands.h"
#include "control/TestFileOpen.h"
#include "platform/Archive.h"
#include "tests/control/DocumentInvariants.h"
#include "tests/control/TestControlFixture.h"
#include "tests/support/OtherProgramWrites.h"
#include "tests/support/SeededSchedule.h"

namespace {

// Steps of a run of ./test (KOLM_SCHEDULE_STEPS runs more).
constexpr int kQuickSteps = 60;
constexpr auto kCommandBound = 20s;
constexpr auto kSettleBound = 30s;

class Interleaving : public TestControlEndToEnd {
protected:
    ~Interleaving() override
    {
        ui.onProcessEvents = {};
        OtherProgramsGone();
    }

    // Every measurement the instrument sends has an illuminance of its own,
    // and the firmware it names now.
    void MeasurementsToldApart()
    {
        sim.Configure([this](SimInstrument& s) {
            s.measurementSource = [this](const SimInstrument&) {
                Bytes body = MeasurementBody("ZQ-LM-07", float(++m_measurements), 4012.0f, 83.25f);
                const int firmware = m_firmware;
                body[10] = uint8_t(firmware & 0xFF);
                body[11] = uint8_t(firmware >> 8);
                return body;
            };
        });
    }

    // The illuminance of every test stored in the file, added to how often it is stored.
    static void CountStored(const std::filesystem::path& file, std::map<long, int>& lux)
    {
        RawSqlite raw(file.string());
        for (const std::vector<std::string>& row : raw.Rows("select Lx from kolm_test_data"))
            ++lux[std::lround(std::stod(row.at(0)))];
    }
    // The illuminance of every test stored in the profiles folder (every
    // archive, and the working database unless left out), and how often.
    std::map<long, int> StoredEverywhere(bool withWorkingFile = true) const
    {
        std::map<long, int> lux;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Root() / "profiles"))
            if (entry.path().extension() == ".db" && (withWorkingFile || entry.path().filename() != "KOLM_tmp.db"))
                CountStored(entry.path(), lux);
        return lux;
    }
    // The illuminance of every reading listed as pending (without an ID).
    std::set<long> ListedPending() const
    {
        return doc->Read([](const KOLMDocData& d) {
            std::set<long> lux;
            for (std::size_t i = 0; i < d.m_checkList.size(); ++i)
                if (d.m_checkList[i].first == 0)
                    lux.insert(std::lround(d.m_spectDataList[i].Lx));
            return lux;
        });
    }

    // A row no load can read (an impossible wavelength range) among the
    // tests of the working database, of their instrument, when it has none.
    void AnUnreadableRowStored()
    {
        RawSqlite raw(WorkingFile());
        if (raw.Value("select count(*) from kolm_test_data where WaveStart > WaveEnd") == "0")
            raw.Exec("insert into kolm_test_data (SysType, WaveStart, WaveEnd, Lx) select SysType, 900, 100, " +
                     std::to_string(--m_unreadable) + " from kolm_test_data limit 1");
    }

    // File Open of a test file, of the instrument's type or another.
    void OpenTestFile(bool otherType)
    {
        CSpectDataInfo r;
        r.TypeCode = otherType ? 600 : 0;
        r.SysType = otherType ? u"KOLM-630" : u"ZQ-LM-07";
        const std::string model = r.SysType.ToUtf8();
        std::memcpy(r.ModelBytes, model.data(), model.size());
        r.Ver = 1220;
        r.Lx = float(kFileLux + ++m_files);
        r.WaveStart = 380;
        r.WaveEnd = 780;
        r.HasData = 1;
        std::vector<std::uint8_t> bytes;
        {
            CArchive ar(bytes, CArchive::store);
            r.Serialize(ar);
            ar.Close();
        }
        const std::string path = folder.File("opened.venk");
        folder.Write("opened.venk", std::string(bytes.begin(), bytes.end()));
        OpenChosenFiles(*doc, {CString::FromUtf8(path)});
    }

    // Delete Selected as the view gives it: not during a test, with the link
    // held, some tests ticked. What goes is noted as the operator's.
    template <class Pick>
    void DeleteSelected(Pick& pick)
    {
        if (control->Busy())
            return;
        const LinkLease lease(*control);
        if (!lease.Held())
            return;
        const int rows = doc->Read([](const KOLMDocData& d) { return int(d.m_checkList.size()); });
        for (int row = 0; row < rows; ++row)
            CheckTestRecord(*doc, row, pick(2));
        // Pending readings ticked go as well, never to be stored.
        const std::vector<long> going = doc->Read([](const KOLMDocData& d) {
            std::vector<long> lux;
            for (std::size_t i = 0; i < d.m_checkList.size(); ++i)
                if (d.m_checkList[i].second)
                    lux.push_back(std::lround(d.m_spectDataList[i].Lx));
            return lux;
        });
        if (!DeleteSelectedTests(*doc).refused)
            m_deleted.insert(going.begin(), going.end());
    }

    // Save Database beside whatever runs: the copy is made once every reading
    // listed before it is stored, and holds them all but those put aside
    // meanwhile (a change of instrument); while one cannot be stored, nothing
    // is written.
    void SaveDatabase()
    {
        const std::string copy = folder.File("copy.db");
        std::filesystem::remove(copy);
        const std::set<long> listed = doc->Read([](const KOLMDocData& d) {
            std::set<long> lux;
            for (const CSpectDataInfo& r : d.m_spectDataList)
                lux.insert(std::lround(r.Lx));
            return lux;
        });
        const CKOLMDoc::CopyResult result = doc->CopyWorkingDatabase(CString::FromUtf8(copy));
        if (result == CKOLMDoc::CopyResult::ReadingsPending) {
            EXPECT_FALSE(std::filesystem::exists(copy)) << "a copy without the readings that wait";
            return;
        }
        ASSERT_EQ(CKOLMDoc::CopyResult::Saved, result);
        std::map<long, int> kept = StoredEverywhere(false);
        CountStored(copy, kept);
        for (long lux : listed)
            EXPECT_TRUE(kept.contains(lux)) << "the copy lacks the reading of " << lux << " lx";
    }

    // The UI thread's waits: after a while the operator presses Stop Test.
    void OperatorStopsLongWaits()
    {
        ui.onProcessEvents = [this] {
            if (++m_waits % 50 == 0 && control->CanStopTest())
                control->OnStopTest();
        };
    }

    // Something happens on the link, or the test thread sleeps, within the bound.
    bool TestThreadMakesProgress()
    {
        const size_t requests = sim.Requests().size();
        const long sleeps = SleepCount();
        const auto until = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < until) {
            if (!control->TestRunning() || sim.Requests().size() != requests || SleepCount() != sleeps)
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }
    long SleepCount() const
    {
        long n = 0;
        for (DWORD ms : {50u, 100u, 10u, 500u})
            n += timing.Count(ms);
        return n;
    }

    // The other program lets go and the view's retry has ended.
    void OtherProgramsGone()
    {
        if (m_otherProgram)
            m_otherProgram->LetGo();
        m_otherProgram.reset();
        if (m_retry.joinable())
            m_retry.join();
    }

    // No key press pending, no test, no command, the instrument answering:
    // back to listening with the supply off and sampling stopped, and every
    // reading shown stored or pending.
    void CheckInvariants()
    {
        OtherProgramsGone();
        ASSERT_TRUE(Settle());
        EXPECT_EQ("Listening", ui.Read([](const RecordingUi& u) { return u.statusTexts.back(); }));
        // Sampling stop asked after the last start (a silent instrument logs it unanswered).
        const std::vector<SimRequest> requests = sim.Requests();
        auto last = [&](uint8_t command) {
            return std::find_if(requests.rbegin(), requests.rend(),
                                [&](const SimRequest& r) { return r.command == command; });
        };
        EXPECT_TRUE(last(kStopSample) <= last(kStartSample)) << "sampling was left running";
        const std::vector<Bytes> sent = supply.Requests();
        if (!sent.empty() && std::find(sent.begin(), sent.end(), on) != sent.end()) {
            const auto lastOn = std::find(sent.rbegin(), sent.rend(), on);
            const auto lastOff = std::find(sent.rbegin(), sent.rend(), off);
            EXPECT_TRUE(lastOff < lastOn) << "the supply was left on";
        }
        ExpectListedTestsStoredOfOneKind(*doc, WorkingFile());
        // Nothing is lost: every reading shown and every test stored before
        // is stored or archived (once), or pending, or the operator deleted it.
        const std::map<long, int> stored = StoredEverywhere();
        const std::set<long> pending = ListedPending();
        EXPECT_EQ(int(pending.size()), doc->Pending().count) << "a pending reading is not listed as one";
        const auto kept = [&](long lux) {
            return stored.contains(lux) || pending.contains(lux) || m_deleted.contains(lux);
        };
        for (const CSpectDataInfo& r : ui.Read([](const RecordingUi& u) { return u.appended; }))
            EXPECT_TRUE(kept(std::lround(r.Lx))) << "the reading of " << r.Lx << " lx was lost";
        for (long lux : m_stored)
            EXPECT_TRUE(kept(lux)) << "the test of " << lux << " lx was lost";
        for (const auto& [lux, count] : stored) {
            EXPECT_EQ(1, count) << "the test of " << lux << " lx is stored " << count << " times";
            EXPECT_FALSE(pending.contains(lux)) << "the test of " << lux << " lx is stored and pending";
        }
        AnUnreadableRowStored();
        m_stored.clear();
        for (const auto& [lux, count] : StoredEverywhere())
            m_stored.insert(lux);
    }

    // A key press still unread would start a test right after the settle
    // (the listener reads it, then launches the test): it is withdrawn, and
    // the control counts as settled only when listening after a test-state
    // read made since, which a key read before can no longer follow. A test
    // started meanwhile is stopped.
    bool Settle()
    {
        sim.Configure([](SimInstrument& s) { s.trigger = 0; });
        const size_t withdrawn = sim.Requests().size();
        const auto until = std::chrono::steady_clock::now() + kSettleBound;
        while (std::chrono::steady_clock::now() < until) {
            control->OnStopTest();
            const std::vector<SimRequest> requests = sim.Requests();
            const bool readSince =
                std::any_of(requests.begin() + static_cast<long>(std::min(withdrawn, requests.size())), requests.end(),
                            [](const SimRequest& r) { return r.command == kReadTestState; });
            if (readSince && control->ListenerRunning() && control->Connected() && !control->Busy())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    template <class Pick>
    void Act(int action, Pick& pick)
    {
        switch (action) {
        case 0:
        case 1:
            // The key, and a moment for the listener to read it.
            sim.Configure([&](SimInstrument& s) { s.trigger = 1 + pick(2); });
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(50)));
            break;
        case 2:
            control->OnSingleTest();
            break;
        case 3:
            control->OnContinuousTest();
            break;
        case 4:
            control->OnStopTest();
            break;
        case 5: {
            const LinkLease dialog(*control);
            if (dialog.Held()) {
                // Nothing talks to the instrument meanwhile.
                const size_t requests = sim.Requests().size();
                EXPECT_FALSE(control->ListenerRunning());
                EXPECT_FALSE(control->TestRunning());
                std::this_thread::sleep_for(std::chrono::milliseconds(pick(30)));
                EXPECT_EQ(requests, sim.Requests().size());
            }
            break;
        }
        case 6:
            control->OnSetIntegration(0, float(20 + pick(60)));
            break;
        case 7: {
            sim.SetFaults(SimFaults{.silentRequests = -1});
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(400)));
            sim.SetFaults(SimFaults{});
            break;
        }
        case 8:
            OpenTestFile(pick(4) == 0);
            break;
        case 9:
            DeleteSelected(pick);
            break;
        case 11:
            // Another program takes the working database's write lock, or lets go.
            // Holding it, it gives a running test a moment to take readings.
            if (m_otherProgram) {
                m_otherProgram.reset();
            } else {
                m_otherProgram.emplace(WorkingFile());
                std::this_thread::sleep_for(std::chrono::milliseconds(pick(400)));
            }
            break;
        case 12:
            // The view's retry of the pending readings, beside what comes next.
            if (!m_retry.joinable())
                m_retry = std::thread([this] { doc->StorePendingReadings(); });
            break;
        case 10:
            // The instrument comes back with another firmware: the connection
            // asks what to do with the tests held, and gets an answer; after
            // a No the tests that follow ask again, the next one answered here.
            m_firmware = m_firmware == 1220 ? 1221 : 1220;
            for (int answers = 1 + pick(2); answers > 0; --answers)
                boxes.Answer(pick(2) ? IDYES : IDNO);
            sim.SetFaults(SimFaults{.silentRequests = -1});
            std::this_thread::sleep_for(std::chrono::milliseconds(200 + pick(400)));
            sim.SetFaults(SimFaults{});
            break;
        case 13:
            // The supply falls silent for the rest of the step: a test begun
            // meanwhile ends before it samples.
            SupplyAnswers(false);
            break;
        case 14:
            SaveDatabase();
            break;
        default:
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(50)));
            break;
        }
    }

    void SupplyAnswers(bool answers)
    {
        for (const Bytes& request : {on, off})
            supply.Answer(request, answers ? Bytes{0x8D, 0x06} : Bytes{});
    }

    static constexpr long kFileLux = 1000000;  // the illuminance of the opened files, counted from here
    MeterSimulator supply;
    long m_waits = 0;
    std::atomic<int> m_measurements{0};
    std::atomic<int> m_firmware{1220};
    long m_files = 0;
    long m_unreadable = 0;    // the illuminance of the last unreadable row, counted down from 0
    std::set<long> m_stored;  // as the last check found them
    std::set<long> m_deleted;
    std::optional<OtherProgramWrites> m_otherProgram;
    std::thread m_retry;
};

TEST_F(Interleaving, KeyCommandsDialogsFilesDeletesAndASilentInstrumentNeverHangSpinNestOrLoseATest)
{
    SeededSchedule pick;

    UseSupply(supply);
    // Continuous tests end after a virtual minute unless stopped earlier.
    SetContinuousTiming(0, 0, 0, 1);
    sim.Configure([](SimInstrument& s) { s.sampleTimeMs = 20; });
    OperatorStopsLongWaits();
    MeasurementsToldApart();
    Connect();

    const int steps = SeededSchedule::Steps(kQuickSteps);
    for (int step = 0; step < steps; ++step) {
        std::string actions;
        const int count = 1 + pick(3);
        for (int i = 0; i < count; ++i) {
            const int action = pick(16);
            actions += std::to_string(action) + " ";
            SCOPED_TRACE("step " + std::to_string(step) + " actions " + actions);
            const auto started = std::chrono::steady_clock::now();
            Act(action, pick);
            ASSERT_LT(std::chrono::steady_clock::now() - started, kCommandBound);
            ASSERT_TRUE(TestThreadMakesProgress()) << "the test thread neither asks nor sleeps";
        }
        SCOPED_TRACE("step " + std::to_string(step) + " actions " + actions);
        SupplyAnswers(true);
        CheckInvariants();
        if (HasFailure())
            return;
    }
}

}  // namespace
