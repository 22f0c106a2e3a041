// Grips through the host's grip driver: the callbacks' order for a drag that ends and one that
// is aborted, a fresh copy for every drag sample, hot-grip clicks and grip drawing.
#include <gtest/gtest.h>

#include "AcEdHost.h"
#include "EditDriver.h"
#include "EditTestEntity.h"

namespace {

// Reads A through a fresh open, so the value comes from the database object and not from a pointer
// kept by the test. A failed open gives -1,-1,-1, which no row expects, so it shows up as a
// mismatch.
AcGePoint3d pointA(AcDbObjectId id) {
    EditTestEntity* ent = nullptr;
    if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk) return AcGePoint3d(-1, -1, -1);
    const AcGePoint3d a = ent->a;
    // The entity must be closed again, because one left open for read can't be opened for write by
    // the next drag.
    ent->close();
    return a;
}

// Each cursor sample moves a new copy by the full distance from the grip. Samples at 1,0 and 2,0
// therefore log "by 1,0" and "by 2,0", not two steps of one. The entity itself is moved once, by
// the final point. The closing gripStatus(1) appears however the drag ends, as the grips are given
// up either way.
TEST(EditGrip, Drag_CallbacksInTheEditorsOrder) {
    struct Row {
        const char* name;
        // The script text after the grip-drag expression: cursor samples first, then the answer
        // that ends or aborts the drag.
        std::wstring input;
        std::vector<std::string> expected;
        AcGePoint3d a;          // A afterwards
        bool heldOpen = false;  // someone holds the entity open for read throughout
        // What the entity's own grip move returns. Anything but eOk must turn the end of the drag
        // into an abort.
        Acad::ErrorStatus moveAnswer = Acad::eOk;
        const wchar_t* said = nullptr;  // a line the drag must print
    };
    const Row rows[] = {
        {"a drag that ends: every sample from a fresh copy, then the entity itself",
         L"(cursor 1,0)\n(cursor 2,0)\n3,0\n",
         {"status(gripA,kGripStart,opened)", "move(copy,gripA,from 0,0,by 1,0)",
          "draw(gripA,3,1,0,5)", "move(copy,gripA,from 0,0,by 2,0)", "draw(gripA,3,2,0,5)",
          "move(entity,gripA,from 0,0,by 3,0)", "status(gripA,kGripEnd,opened)", "gripStatus(1)"},
         AcGePoint3d(3, 0, 0)},
        {"a final point relative to the grip",
         L"@0,4\n",
         {"status(gripA,kGripStart,opened)", "move(entity,gripA,from 0,0,by 0,4)",
          "status(gripA,kGripEnd,opened)", "gripStatus(1)"},
         AcGePoint3d(0, 4, 0)},
        {"Escape aborts and leaves the entity alone",
         L"(cursor 1,0)\n^C\n",
         {"status(gripA,kGripStart,opened)", "move(copy,gripA,from 0,0,by 1,0)",
          "draw(gripA,3,1,0,5)", "status(gripA,kGripAbort,opened)", "gripStatus(1)"},
         AcGePoint3d(0, 0, 0)},
        {"Enter aborts as well",
         L"\n",
         {"status(gripA,kGripStart,opened)", "status(gripA,kGripAbort,opened)", "gripStatus(1)"},
         AcGePoint3d(0, 0, 0)},
        {"eXit of the mode keywords aborts",
         L"x\n",
         {"status(gripA,kGripStart,opened)", "status(gripA,kGripAbort,opened)", "gripStatus(1)"},
         AcGePoint3d(0, 0, 0)},
        {"a refused point is asked again",
         L"nowhere\n5,5\n",
         {"status(gripA,kGripStart,opened)", "move(entity,gripA,from 0,0,by 5,5)",
          "status(gripA,kGripEnd,opened)", "gripStatus(1)"},
         AcGePoint3d(5, 5, 0)},
        {"an entity that cannot be opened for write at the release: said, and aborted",
         L"(cursor 1,0)\n3,0\n",
         {"status(gripA,kGripStart,not opened)", "move(copy,gripA,from 0,0,by 1,0)",
          "draw(gripA,3,1,0,5)", "status(gripA,kGripAbort,not opened)", "gripStatus(1)"},
         AcGePoint3d(0, 0, 0),
         true,
         Acad::eOk,
         L"The entity cannot be changed: eWasOpenForRead"},
        {"a move that the entity refuses: said, aborted and the entity put back",
         L"(cursor 1,0)\n3,0\n",
         {"status(gripA,kGripStart,opened)", "move(copy,gripA,from 0,0,by 1,0)",
          "draw(gripA,3,1,0,5)", "move(entity,gripA,from 0,0,by 3,0)",
          "status(gripA,kGripAbort,opened)", "gripStatus(1)"},
         AcGePoint3d(0, 0, 0),
         false,
         Acad::eInvalidInput,
         L"The entity refused the grip move: eInvalidInput"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditDrawing drawing;
        const AcDbObjectId id = drawing.add(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
        // Set for each row, so that the refusal wanted by one row doesn't carry over into another.
        editMoveAnswer() = row.moveAnswer;
        AcDbEntity* reader = nullptr;
        // A reader blocks the open for write, so the status callbacks log "not opened". The sample
        // still moves and draws, since it works on a copy, and the failure is reported only at the
        // release.
        if (row.heldOpen) {
            ASSERT_EQ(acdbOpenAcDbEntity(reader, id, AcDb::kForRead), Acad::eOk);
        }
        const std::wstring out = editRun(editGripDrag(id, 0) + row.input);
        // Closed before the position is read and before the drawing goes out of scope at the end
        // of the row.
        if (reader) reader->close();
        EXPECT_SEQUENCE(row.expected, editLog());
        EXPECT_EQ(pointA(id), row.a);
        // Whether the drag ended is read from the expected position, as an aborted drag leaves A
        // at the origin. A new row for a completed drag must therefore end somewhere other than
        // 0,0,0.
        const bool ended = row.a != AcGePoint3d(0, 0, 0);
        // A "T" on a line of its own is the expression's printed answer, and an aborted drag must
        // not print one.
        EXPECT_EQ(out.find(L"\nT\n") != std::wstring::npos, ended)
            << "the expression answers T when the entity changed: " << out;
        if (row.said) {
            EXPECT_NE(out.find(row.said), std::wstring::npos) << out;
        }
    }
}

// The image of a sample is the moved copy first, then the rubber band, then what the grip's
// drawing callback adds. Grip 1 has neither of the last two, which leaves one polyline. It moves
// B, so the copy's A is still at 0,0 in that row.
TEST(EditGrip, DragSample_AFilerCopyDrawnWithTheRubberBandUnlessDisabled) {
    struct Row {
        const char* name;
        int grip;
        AcGePoint3d cursor;
        std::vector<AcGiRecord::Kind> image;
        AcGePoint3d copyStart;  // the copy's A as drawn
    };
    const Row rows[] = {
        {"a grip with the rubber band and a drawing callback",
         0,
         AcGePoint3d(1, 0, 0),
         {AcGiRecord::kPolyline, AcGiRecord::kPolyline, AcGiRecord::kCircle},
         AcGePoint3d(1, 0, 0)},
        {"a grip without rubber band or drawing callback",
         1,
         AcGePoint3d(11, 0, 0),
         {AcGiRecord::kPolyline},
         AcGePoint3d(0, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditDrawing drawing;
        // Grip 1 has a click action that runs before the drag. It must answer eOk, or no sample
        // would be made.
        editHotAnswer() = AcDbGripOperations::eOk;
        const AcDbObjectId id = drawing.add(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
        EditTestEntity* ent = nullptr;
        ASSERT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOk);
        // This member isn't written by the filer, which makes it a marker: a copy made through the
        // filer starts with 0, the entity itself has 7. Seen in the order of the moves, that gives
        // 0 for the sample and 7 for the release.
        ent->unfiled = 7;
        ent->close();
        editRun(editGripDrag(id, row.grip) + editCursor(row.cursor) + L"\n2,0\n");
        EXPECT_EQ(editUnfiledSeen(), (std::vector<int>{0, 7}))
            << "the sample moves a copy made through the filer, the release the entity itself";
        // The script has a single cursor sample, so the last image is the image of that sample.
        const std::vector<AcGiRecord>& image = acedHostLastDragImage();
        std::vector<AcGiRecord::Kind> kinds;
        for (const AcGiRecord& r : image) kinds.push_back(r.kind);
        EXPECT_EQ(kinds, row.image);
        // Stops the row here when nothing was drawn, since the next check reads the first record.
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(image[0].points.front(), row.copyStart);
        // Only the row with the rubber band has a second record, so the index is tested before it
        // is used.
        if (row.image.size() > 1) {
            const AcGiRecord& band = image[1];
            EXPECT_EQ(band.points, (std::vector<AcGePoint3d>{AcGePoint3d(0, 0, 0), row.cursor}))
                << "from the grip to the cursor";
        }
    }
}

// The answer of the click action decides about the drag. With eGripHotToWarm no move is logged,
// and the remaining script is read by the command loop. With eOk the cursor at 11,0 is 1 away from
// grip B at 10,0, so the copy moves by 1,0, and "@3,0" then moves the entity by 3,0.
TEST(EditGrip, DragOfAClickGrip_RunsTheClickFirst) {
    struct Row {
        const char* name;
        AcDbGripOperations::ReturnValue answer;
        std::vector<std::string> expected;
        int clicks;
    };
    const Row rows[] = {
        {"the click action turns the grip warm: no drag, the input stays for the command line",
         AcDbGripOperations::eGripHotToWarm,
         {"hot(gripB,opened)", "gripStatus(1)"},
         1},
        {"the click action lets the stretch follow",
         AcDbGripOperations::eOk,
         {"hot(gripB,opened)", "move(copy,gripB,from 0,0,by 1,0)",
          "move(entity,gripB,from 0,0,by 3,0)", "gripStatus(1)"},
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditDrawing drawing;
        editHotAnswer() = row.answer;
        const AcDbObjectId id = drawing.add(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
        const std::wstring out =
            editRun(editGripDrag(id, 1) + editCursor(AcGePoint3d(11, 0, 0)) + L"\n@3,0\n");
        EXPECT_SEQUENCE(row.expected, editLog());
        EditTestEntity* ent = nullptr;
        ASSERT_EQ(acdbOpenObject(ent, id, AcDb::kForRead), Acad::eOk);
        // One click in both rows shows that the action ran once and on the entity itself, since a
        // count made on a copy wouldn't be found here.
        EXPECT_EQ(ent->clicks, row.clicks);
        ent->close();
        // "@3,0" echoed after "Command: " shows that the drag took none of the input and left it
        // to be read as a command.
        if (row.answer != AcDbGripOperations::eOk) {
            EXPECT_NE(out.find(L"Command: @3,0"), std::wstring::npos) << out;
        }
    }
}

// Grip 0 keeps the mode keywords, so its prompt has the STRETCH heading and the list in brackets.
// Grip 1 has them disabled and gets the short prompt, seen here with the cancel mark that Escape
// leaves.
TEST(EditGrip, Drag_PromptFollowsTheModeKeywordsFlag) {
    EditDrawing drawing;
    const AcDbObjectId id = drawing.add(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    std::wstring out = editRun(editGripDrag(id, 0) + L"1,1\n");
    EXPECT_NE(out.find(L"** STRETCH **\nSpecify stretch point or [Base point/Copy/Undo/eXit]: 1,1"),
              std::wstring::npos)
        << out;
    editHotAnswer() = AcDbGripOperations::eOk;  // its click action lets the stretch follow
    out = editRun(editGripDrag(id, 1) + L"^C\n");
    EXPECT_NE(out.find(L"Specify stretch point: *Cancel*"), std::wstring::npos) << out;
}

// The click callback opens and closes the entity by itself, so the entity may not be open around
// the call. The answer isn't set here, and the test expects eGripHotToWarm, which the expression
// prints as the number 3.
TEST(EditGrip, HotClick_CallbackOpensTheEntityForWrite) {
    EditDrawing drawing;
    const AcDbObjectId id = drawing.add(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    const std::wstring out = editRun(editGripClick(id, 1));
    EXPECT_SEQUENCE((std::vector<std::string>{"hot(gripB,opened)", "gripStatus(1)"}), editLog());
    EXPECT_NE(out.find(L"\n3\n"), std::wstring::npos) << "eGripHotToWarm is answered: " << out;
    EditTestEntity* ent = nullptr;
    // This open succeeds only if the callback has closed the entity it had open for write.
    ASSERT_EQ(acdbOpenObject(ent, id, AcDb::kForRead), Acad::eOk) << "closed by the callback";
    EXPECT_EQ(ent->clicks, 1);
    ent->close();
}

// Each bad request must give an error line and leave the entity alone, which is why all rows can
// share one drawing.
TEST(EditGrip, Expressions_RefuseWhatTheyCannotDo) {
    struct Row {
        const char* name;
        std::wstring script;
        const wchar_t* message;
    };
    EditDrawing drawing;
    const AcDbObjectId id = drawing.add(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    ACHAR h[32];
    // The handle text is needed for the negative index row, which spells out its expression by
    // hand.
    id.handle().getIntoAsciiBuffer(h, 32);
    const Row rows[] = {
        {"click on a grip without click action", editGripClick(id, 0),
         L"; error: grip 0 has no click action"},
        {"grip index out of range", editGripDrag(id, 2),
         L"; error: the entity has no grip 2 (it has 2)"},
        {"unknown handle", L"(grip-drag \"FFFF\" 0)\n", L"; error: no entity with the handle FFFF"},
        {"negative index", L"(grip-click \"" + std::wstring(h) + L"\" -1)\n",
         L"; error: bad grip index: -1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row with an empty log, so that its calls can't be mistaken for those of the
        // row before.
        editLog().clear();
        const std::wstring out = editRun(row.script);
        EXPECT_NE(out.find(row.message), std::wstring::npos) << out;
        // The log may also be empty, as a refusal can come before the grips are made. If there are
        // entries, each must be the release of the grips, never a hot, move or draw callback.
        for (const std::string& call : editLog())
            EXPECT_EQ(call, "gripStatus(1)") << "no callback runs; grips that were made go";
    }
}

// The callback's answer decides about the square. If it answers true, its own record is the only
// one. If it answers false, the square is added after that record, which makes two. Without a
// callback the square stands alone.
TEST(EditGrip, Draw_CallbackWithTypeAndSizeElseTheSquare) {
    struct Row {
        const char* name;
        int grip;
        AcDbGripOperations::DrawType type;
        bool drawnByCallback;
        size_t records;
        // Names the variable that holds the square's colour for this grip type. Null means the
        // callback drew the grip, so no square is checked.
        const wchar_t* colourVariable;
    };
    const Row rows[] = {
        {"warm, by the callback", 0, AcDbGripOperations::kWarmGrip, true, 1, nullptr},
        {"hover: the callback answers false, the square follows", 0, AcDbGripOperations::kHoverGrip,
         false, 2, L"GRIPHOVER"},
        {"no callback: the square in GRIPCOLOR", 1, AcDbGripOperations::kWarmGrip, false, 1,
         L"GRIPCOLOR"},
        {"no callback, hot: GRIPHOT", 1, AcDbGripOperations::kHotGrip, false, 1, L"GRIPHOT"},
    };
    EditDrawing drawing;
    const AcDbObjectId id = drawing.add(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    acedHostSetView(AcGePoint3d(0, 0, 0), AcGePoint3d(200, 100, 0));  // 0.2 units a pixel
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        editLog().clear();
        // A new recorder for each row, so the record count starts at zero.
        AcGiRecordingWorldDraw wd;
        std::wstring error;
        EXPECT_EQ(hostDrawGrip(id, row.grip, row.type, wd, error), row.drawnByCallback);
        ASSERT_EQ(wd.records().size(), row.records);
        // The square is drawn last, so the last record is the square with or without a callback
        // before it.
        const AcGiRecord& last = wd.records().back();
        if (row.colourVariable) {
            // The expected colour is read from the variable and not written as a number, so the
            // check holds whatever value the variable has at this moment.
            resbuf rb{};
            acedGetVar(row.colourVariable, &rb);
            EXPECT_EQ(last.kind, AcGiRecord::kPolygon);
            EXPECT_EQ(last.traits.color.colorIndex(), rb.resval.rint);
            // Points 0 and 2 are opposite corners, so their difference in x is the full width of
            // the square.
            EXPECT_NEAR(last.points[2].x - last.points[0].x, 2.0, 1e-12) << "2 x 5 px x 0.2";
        }
        if (row.grip == 0) {
            // The last number in the entry is the size in drawing units: 5 px at 0.2 units a pixel
            // gives 1.
            const std::string expected = "draw(gripA," + std::to_string(row.type) + ",0,0,1)";
            EXPECT_SEQUENCE((std::vector<std::string>{expected, "gripStatus(1)"}), editLog());
        }
    }
}

// Both settings are bits of one flag word, so setting or clearing one must leave the other as it
// was. The word must also equal the two enum values combined, because bitFlags hands it out as a
// whole.
TEST(EditGrip, GripData_FlagsAndCallbacksAreKept) {
    AcDbGripData g;
    EXPECT_EQ(g.bitFlags(), 0u);
    g.disableRubberBandLine(true);
    g.disableModeKeywords(true);
    EXPECT_TRUE(g.isRubberBandLineDisabled());
    EXPECT_TRUE(g.areModeKeywordsDisabled());
    EXPECT_EQ(g.bitFlags(), static_cast<unsigned>(AcDbGripOperations::eDisableRubberBandLine |
                                                  AcDbGripOperations::eDisableModeKeywords));
    g.disableRubberBandLine(false);
    EXPECT_FALSE(g.isRubberBandLineDisabled());
    EXPECT_TRUE(g.areModeKeywordsDisabled());
    // Null is the state in which no alternate base point has been given, so callers must test the
    // pointer before they read the point.
    EXPECT_EQ(g.alternateBasePoint(), nullptr);
    const AcGePoint3d base(1, 2, 3);
    g.setAlternateBasePoint(&base);
    ASSERT_NE(g.alternateBasePoint(), nullptr);
    // Compares the coordinates and not the addresses, so the test doesn't depend on where the grip
    // data keeps the point.
    EXPECT_EQ(*g.alternateBasePoint(), base);
}

}  // namespace
