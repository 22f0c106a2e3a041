// The application base: message dispatch and the switches that its initialisation applies.
#include <gtest/gtest.h>

#include <vector>

#include "rx.h"

namespace {

// Checks that EntryPoint passes a message code to the matching On_ handler and hands back its
// answer, and that the two constructor flags take effect at initialisation. RecordingApp sends its
// four overrides through note, so seen keeps the order of arrival. The second test adds a host
// record before kInitAppMsg is sent, because the flags are read back by asking the host about that
// application.
class RecordingApp : public AcRxArxApp {
public:
    RecordingApp(bool unloadable, bool mdi) : AcRxArxApp(unloadable, mdi) {}
    std::vector<int> seen;
    AcRx::AppRetCode On_kUnloadAppMsg(void*) override { return note(AcRx::kUnloadAppMsg); }
    AcRx::AppRetCode On_kLoadDwgMsg(void*) override { return note(AcRx::kLoadDwgMsg); }
    AcRx::AppRetCode On_kUnloadDwgMsg(void*) override { return note(AcRx::kUnloadDwgMsg); }
    AcRx::AppRetCode On_kInvkSubrMsg(void*) override { return note(AcRx::kInvkSubrMsg); }

private:
    AcRx::AppRetCode note(int m) {
        seen.push_back(m);
        // One code answers with an error, so a dispatcher that returned kRetOK whatever the
        // handler said would fail.
        return m == AcRx::kInvkSubrMsg ? AcRx::kRetError : AcRx::kRetOK;
    }
};

}  // namespace

TEST(RxApp, EntryPoint_HandsEachMessageToItsHandler) {
    RecordingApp app(true, true);
    EXPECT_EQ(app.EntryPoint(AcRx::kLoadDwgMsg, nullptr), AcRx::kRetOK);
    EXPECT_EQ(app.EntryPoint(AcRx::kUnloadDwgMsg, nullptr), AcRx::kRetOK);
    EXPECT_EQ(app.EntryPoint(AcRx::kInvkSubrMsg, nullptr), AcRx::kRetError);
    EXPECT_EQ(app.EntryPoint(AcRx::kUnloadAppMsg, nullptr), AcRx::kRetOK);
    // This message and the next add nothing to seen, yet both must still answer kRetOK.
    EXPECT_EQ(app.EntryPoint(AcRx::kQuitMsg, nullptr), AcRx::kRetOK);
    EXPECT_EQ(app.EntryPoint(static_cast<AcRx::AppMsgCode>(99), nullptr), AcRx::kRetOK);
    EXPECT_EQ(app.seen, (std::vector<int>{AcRx::kLoadDwgMsg, AcRx::kUnloadDwgMsg,
                                          AcRx::kInvkSubrMsg, AcRx::kUnloadAppMsg}));
}

TEST(RxApp, Init_AppliesTheUnloadableAndMdiSwitches) {
    struct Row {
        const char* name;
        bool unloadable, mdi;
    } rows[] = {{"both on", true, true}, {"locked, one drawing", false, false}};
    int fakeModule = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        AcRxAppRecord* rec = acrxHostAddApp(L"C:\\Mods\\Tst.arx");
        rec->module = &fakeModule;
        RecordingApp app(r.unloadable, r.mdi);
        EXPECT_EQ(app.EntryPoint(AcRx::kInitAppMsg, &fakeModule), AcRx::kRetOK);
        EXPECT_EQ(app.GetModuleInstance(), &fakeModule);
        // Locked is the inverse of the first flag. The query uses the bare lower-case file name
        // and the next one the full path, so both forms must find the same record.
        EXPECT_EQ(acrxApplicationIsLocked(L"tst.arx"), !r.unloadable);
        EXPECT_EQ(acrxIsAppMDIAware(L"C:\\Mods\\Tst.arx"), r.mdi);
        // The next row adds the same path again, so the record must be gone by then.
        acrxHostRemoveApp(rec);
    }
}
