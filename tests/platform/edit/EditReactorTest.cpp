// Editor and annotation-scale reactors as a module attaches them: the order of notifications
// for commands, variables and annotation scales, and silence after detaching; the document
// manager and text sent to the command line.
#include <gtest/gtest.h>

#include <algorithm>

#include "AcEdHost.h"
#include "EditDriver.h"
#include "EditTestEntity.h"

namespace {

// Logs what editor and annotation-scale reactors are told while scripted commands run, and
// compares the log with the expected order. The fixture attaches one reactor of each kind before
// every test and detaches them afterwards; both write to the same edit log, so the order between
// the two kinds is visible as well. Later tests cover a reactor that leaves during a notification,
// a second drawing becoming current, text queued for the command line, and document locks and
// listing. Each cast to char keeps only plain characters intact, which is enough for the command,
// variable and scale names used here.
std::string narrow(const ACHAR* s) {
    std::string out;
    for (; s && *s; ++s) out += static_cast<char>(*s);
    return out;
}

class LogEditorReactor : public AcEditorReactor {
public:
    void commandWillStart(const ACHAR* c) override { log("commandWillStart(" + narrow(c) + ")"); }
    void commandEnded(const ACHAR* c) override { log("commandEnded(" + narrow(c) + ")"); }
    void commandCancelled(const ACHAR* c) override { log("commandCancelled(" + narrow(c) + ")"); }
    void unknownCommand(const ACHAR* c, void*) override {
        log("unknownCommand(" + narrow(c) + ")");
    }
    void sysVarChanged(const ACHAR* v, Adesk::Boolean ok) override {
        log("sysVarChanged(" + narrow(v) + "," + (ok ? "1" : "0") + ")");
    }
    // Going through the shared log, and not a list of its own, lets these entries interleave with
    // those of the scale reactor and of the command bodies.
    static void log(const std::string& s) { editLog().push_back(s); }
};

class LogScaleReactor : public AcDbAnnotationScaleReactor {
public:
    void annotationScaleChanged(const AcDbDatabase*, const AcDbViewport*,
                                const AcDbAnnotationScale* scale, const bool init) override {
        // Without a scale the name stays empty and the entry reads
        // "annotationScaleChanged(,change)" or "(,init)".
        AcString name;
        if (scale) scale->getName(name);
        editLog().push_back("annotationScaleChanged(" + narrow(name.kACharPtr()) + "," +
                            (init ? "init" : "change") + ")");
    }
};

// Attaches as the module does: the editor object found in the system registry.
class EditReactors : public ::testing::Test {
protected:
    void SetUp() override {
        AcEditor* editor = AcEditor::cast(acrxSysRegistry()->at(ACED_EDITOR_OBJ));
        // This has to stop the setup, since the next line calls through the pointer.
        ASSERT_NE(editor, nullptr);
        editor->addReactor(&editorReactor);
        ASSERT_TRUE(acdbAddAnnotationScaleReactor(&scaleReactor));
        // Clearing last means that each test starts with an empty log, whatever creating the
        // drawing or attaching the reactors wrote.
        editLog().clear();
        // MODSET changes the scale through the drawing's own context collection and never names
        // CANNOSCALE, so it tests that the variable and both reactors follow a change made behind
        // the variable's back.
        acedHostRegisterCommand(L"MODSET", [this] {
            AcDbObjectContextCollection* c =
                drawing.db()->objectContextManager()->contextCollection(
                    ACDB_ANNOTATIONSCALES_COLLECTION);
            AcDbObjectContext* s = c->getContext(AcString(L"1:20"));
            EXPECT_EQ(Acad::eOk, c->setCurrentContext(s));
            // The context returned by getContext belongs to the caller, so it is deleted once it
            // has been made current.
            delete s;
        });
    }
    // The editor keeps plain pointers to the reactors, which are members of the fixture and are
    // destroyed after this, so they have to be detached first. Results are not checked, because
    // some tests have already detached them.
    void TearDown() override {
        acedEditor->removeReactor(&editorReactor);
        acdbRemoveAnnotationScaleReactor(&scaleReactor);
    }
    EditDrawing drawing;
    LogEditorReactor editorReactor;
    LogScaleReactor scaleReactor;
};

TEST_F(EditReactors, Notifications_ArriveInOrder) {
    acedHostRegisterCommand(L"SETV", [] {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = 0;
        acedSetVar(L"ANNOALLVISIBLE", &rb);
        editLog().push_back("SETV body ends");
    });
    // 999 is refused for GRIPHOT and 1:7 for CANNOSCALE; a refusal is reported with 0, and
    // CANNOSCALE then takes 1:50 as its next answer within the same command. "_annoscale" and
    // "setv" are reported in capitals and without the underscore.
    editRun(
        L"(setvar \"GRIPHOT\" 5)\n(setvar \"GRIPHOT\" 999)\nCANNOSCALE\n1:7\n1:50\n"
        L"_annoscale\n1:100\nMODSET\nsetv\nNOSUCH\n");
    // The order of the scale and variable notices depends on the route. Setting CANNOSCALE tells
    // the scale reactor first, while ANNOSCALE and MODSET tell the variable first. A change made
    // inside a command body is told at once, before "SETV body ends", and an unknown command gets
    // neither a start nor an end.
    const std::vector<std::string> expected = {
        "sysVarChanged(GRIPHOT,1)",
        "sysVarChanged(GRIPHOT,0)",
        "commandWillStart(CANNOSCALE)",
        "sysVarChanged(CANNOSCALE,0)",
        "annotationScaleChanged(1:50,change)",
        "sysVarChanged(CANNOSCALE,1)",
        "commandEnded(CANNOSCALE)",
        "commandWillStart(ANNOSCALE)",
        "sysVarChanged(CANNOSCALE,1)",
        "annotationScaleChanged(1:100,change)",
        "commandEnded(ANNOSCALE)",
        "commandWillStart(MODSET)",
        "sysVarChanged(CANNOSCALE,1)",
        "annotationScaleChanged(1:20,change)",
        "commandEnded(MODSET)",
        "commandWillStart(SETV)",
        "sysVarChanged(ANNOALLVISIBLE,1)",
        "SETV body ends",
        "commandEnded(SETV)",
        "unknownCommand(NOSUCH)",
    };
    EXPECT_SEQUENCE(expected, editLog());
    std::wstring shown;
    acedHostSysVarText(L"CANNOSCALE", shown);
    EXPECT_EQ(shown, L"1:20") << "the variable follows the drawing";
}

TEST_F(EditReactors, CancelledCommand_IsToldAsCancelled) {
    // The body ignores the result of acedGetPoint and returns normally, so the cancelled notice
    // comes from the Escape itself and not from anything the command reports.
    acedHostRegisterCommand(L"ASK", [] {
        ads_point p;
        acedGetPoint(nullptr, L"Point: ", p);
    });
    editRun(L"ASK\n^C\n");
    EXPECT_SEQUENCE((std::vector<std::string>{"commandWillStart(ASK)", "commandCancelled(ASK)"}),
                    editLog());
}

TEST_F(EditReactors, Detached_HearsNothing) {
    acedEditor->removeReactor(&editorReactor);
    ASSERT_TRUE(acdbRemoveAnnotationScaleReactor(&scaleReactor));
    // The script repeats a variable, a scale and a MODSET change, each of which would be logged if
    // either reactor were still attached.
    editRun(L"(setvar \"GRIPHOT\" 5)\nCANNOSCALE\n1:50\nMODSET\n");
    EXPECT_TRUE(editLog().empty()) << compareSequences({}, editLog());
}

// Removes itself while it is told, as a module's reactor may do when its command ends.
class LeavingReactor : public AcEditorReactor {
public:
    void commandWillStart(const ACHAR*) override {
        editLog().push_back("leaving");
        // Leaving in the middle of a notification shortens the reactor list while it is being
        // walked. A plain walk by index would then skip the next reactor, which slides into the
        // freed place.
        acedEditor->removeReactor(this);
    }
    void commandEnded(const ACHAR*) override { editLog().push_back("leaver still told"); }
};

TEST_F(EditReactors, ReactorRemovingItself_OthersAreStillTold) {
    LeavingReactor leaver;
    // Taking the logging reactor off and adding it back puts it right behind the leaver, the place
    // where it would be skipped.
    acedEditor->removeReactor(&editorReactor);
    acedEditor->addReactor(&leaver);
    acedEditor->addReactor(&editorReactor);
    acedHostRegisterCommand(L"NOP", [] {});
    // The second NOP shows that the removal lasts: "leaving" is logged once only. Running the
    // command also detaches the local leaver before it goes out of scope.
    editRun(L"NOP\nNOP\n");
    EXPECT_SEQUENCE(
        (std::vector<std::string>{"leaving", "commandWillStart(NOP)", "commandEnded(NOP)",
                                  "commandWillStart(NOP)", "commandEnded(NOP)"}),
        editLog());
}

TEST_F(EditReactors, DocumentBecomingCurrent_IsAnInitialisingScaleChange) {
    AcDbDatabase second(true, true);
    AcDbObjectContextCollection* c =
        second.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
    AcDbObjectContext* s = c->getContext(AcString(L"1:10"));
    EXPECT_EQ(Acad::eOk, c->setCurrentContext(s));
    delete s;
    // Setting the scale of the second drawing comes before this, so only the notice caused by
    // activation is left to compare.
    editLog().clear();
    acedHostActivateDocument(&second, L"Second.dwg");
    EXPECT_SEQUENCE((std::vector<std::string>{"annotationScaleChanged(1:10,init)"}), editLog());
    std::wstring shown;
    acedHostSysVarText(L"CANNOSCALE", shown);
    EXPECT_EQ(shown, L"1:10") << "the variable reads the current drawing";
    EXPECT_EQ(curDoc()->database(), &second);
    EXPECT_STREQ(curDoc()->fileName(), L"Second.dwg");
    // The document refers to a local database, so it is closed before that database is destroyed
    // at the end of the test.
    acedHostCloseDocument(&second);
    EXPECT_NE(curDoc()->database(), &second);
}

TEST_F(EditReactors, SendStringToExecute_RunsAfterTheCurrentCommand) {
    // The text is only queued: ZOOM starts after SEND has returned and its end has been told.
    // Spaces in the text separate answers as Enter would, so "1,2" and "3.5,4" become the two
    // corners.
    acedHostRegisterCommand(L"SEND", [] {
        EXPECT_EQ(
            acDocManager->sendStringToExecute(curDoc(), L"_zoom 1,2 3.5,4\n", true, false, false),
            Acad::eOk);
        editLog().push_back("SEND body ends");
    });
    editRun(L"SEND\n");
    EXPECT_SEQUENCE((std::vector<std::string>{"commandWillStart(SEND)", "SEND body ends",
                                              "commandEnded(SEND)", "commandWillStart(ZOOM)",
                                              "sysVarChanged(LASTPOINT,1)", "commandEnded(ZOOM)"}),
                    editLog());
    EXPECT_EQ(acedHostView().lowerLeft, AcGePoint3d(1, 2, 0));
    EXPECT_EQ(acedHostView().upperRight, AcGePoint3d(3.5, 4, 0));
    // A missing document and a missing text are each refused with a status of their own call.
    EXPECT_EQ(acDocManager->sendStringToExecute(nullptr, L"x\n"), Acad::eInvalidInput);
    EXPECT_EQ(acDocManager->sendStringToExecute(curDoc(), nullptr), Acad::eInvalidInput);
}

TEST_F(EditReactors, DocManager_CurrentDocumentAndLocks) {
    AcApDocument* doc = curDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->database(), drawing.db());
    EXPECT_STREQ(doc->docTitle(), L"Edit.dwg");
    EXPECT_EQ(acDocManager->document(drawing.db()), doc);
    EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eNotApplicable) << "not locked";
    EXPECT_EQ(acDocManager->lockDocument(doc), Acad::eOk);
    // lockDocument was called without a mode, and the lock it takes is a write lock.
    EXPECT_EQ(doc->lockMode(), AcAp::kWrite);
    EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eOk);
    EXPECT_EQ(doc->lockMode(), AcAp::kNotLocked);

    AcDbDatabase second(true, true);
    AcApDocument* other = acedHostActivateDocument(&second, L"C:\\Plans\\Second.dwg");
    // The title is the file name without its folder.
    EXPECT_STREQ(other->docTitle(), L"Second.dwg");
    std::vector<AcApDocument*> listed;
    AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
    for (; !it->done(); it->step()) listed.push_back(it->document());
    // The iterator is allocated for the caller, who has to delete it.
    delete it;
    EXPECT_EQ(static_cast<int>(listed.size()), acDocManager->documentCount());
    EXPECT_NE(std::find(listed.begin(), listed.end(), doc), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), other), listed.end());
    EXPECT_EQ(acDocManager->setCurDocument(doc), Acad::eOk);
    EXPECT_EQ(curDoc(), doc);
    // Making a document current also switches the working database, which activating the second
    // drawing had moved away.
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), drawing.db());
    acedHostCloseDocument(&second);
    EXPECT_EQ(acDocManager->document(&second), nullptr);
    EXPECT_EQ(acDocManager->setCurDocument(nullptr), Acad::eInvalidInput);
}

}  // namespace
