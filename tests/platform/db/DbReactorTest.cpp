// Database reactors: what each change of an object tells them, in order, and the end of the
// database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DbTestClasses.h"

namespace {

// Logs "appended(key)", "modified(key)", "erased(key,1)" and "goodbye" where key is the
// object's dictionary key ("?" when it has none).
class LogReactor : public AcDbDatabaseReactor {
public:
    std::vector<std::string> log;
    // Filled in by the tests, since an id is known only once its object has been added. An object
    // not listed here is logged as "?".
    std::vector<std::pair<AcDbObjectId, std::string>> names;

    std::string nameOf(const AcDbObject* obj) const {
        for (const auto& n : names)
            if (n.first == obj->objectId()) return n.second;
        return "?";
    }
    void objectAppended(const AcDbDatabase*, const AcDbObject* obj) override {
        // No name is logged: the object is reported while it is being added, before the test can
        // enter its id in names.
        log.push_back("appended");
    }
    void objectModified(const AcDbDatabase*, const AcDbObject* obj) override {
        log.push_back("modified(" + nameOf(obj) + ")");
    }
    void objectErased(const AcDbDatabase*, const AcDbObject* obj, Adesk::Boolean erased) override {
        log.push_back("erased(" + nameOf(obj) + "," + std::to_string(erased ? 1 : 0) + ")");
    }
    void goodbye(const AcDbDatabase*) override { log.push_back("goodbye"); }
};

TEST(DbReactor, Changes_ToldAtTheCloseOfAWriteThatChanged) {
    auto db = std::make_unique<AcDbDatabase>(true);
    LogReactor r;
    db->addReactor(&r);
    db->addReactor(&r);  // told once all the same
    const AcDbObjectId nod = db->namedObjectsDictionaryId();
    r.names.push_back({nod, "nod"});

    AcDbDictionary* dict = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(dict, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbXrecord;
    AcDbObjectId recordId;
    ASSERT_EQ(dict->setAt(L"KEY", record, recordId), Acad::eOk);
    r.names.push_back({recordId, "record"});
    record->close();
    dict->close();
    // The record was closed first but logs nothing more; the dictionary changed when it took the
    // entry and says so at its own close.
    EXPECT_EQ(r.log, (std::vector<std::string>{"appended", "modified(nod)"}))
        << "a new object closed unchanged is only appended";

    struct Row {
        const char* name;
        AcDb::OpenMode mode;
        // A plain function pointer, so the lambdas in the rows cannot capture anything and work
        // only on the object passed in.
        void (*act)(AcDbObject* obj);
        std::vector<std::string> told;
    };
    const Row rows[] = {
        {"a read opening tells nothing", AcDb::kForRead, [](AcDbObject*) {}, {}},
        {"a write that changes nothing tells nothing", AcDb::kForWrite, [](AcDbObject*) {}, {}},
        {"a change, at the close",
         AcDb::kForWrite,
         [](AcDbObject* obj) {
             resbuf* chain = acutBuildList(1, L"x", RTNONE);
             EXPECT_EQ(AcDbXrecord::cast(obj)->setFromRbChain(*chain), Acad::eOk);
             acutRelRb(chain);
         },
         {"modified(record)"}},
        {"an erasure, at once and again at the close",
         AcDb::kForWrite,
         [](AcDbObject* obj) { EXPECT_EQ(obj->erase(), Acad::eOk); },
         {"erased(record,1)", "modified(record)"}},
    };
    // The rows run in order on the same record. The erasure has to come last, because a plain
    // opening of an erased object fails.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        r.log.clear();
        AcDbObject* obj = nullptr;
        ASSERT_EQ(acdbOpenObject(obj, recordId, row.mode), Acad::eOk);
        row.act(obj);
        obj->close();
        EXPECT_EQ(r.log, row.told);
    }

    r.log.clear();
    LogReactor later;
    db->addReactor(&later);
    // One removal is enough although r was added twice, so the second adding left no entry behind.
    db->removeReactor(&r);
    // Deletes the database while both reactors are still alive; goodbye is sent from here.
    db.reset();
    EXPECT_TRUE(r.log.empty()) << "a removed reactor hears nothing";
    EXPECT_EQ(later.log, (std::vector<std::string>{"goodbye"}));
}

TEST(DbReactor, ReplacedDictionaryEntry_ToldAsErased) {
    AcDbDatabase db(true);
    LogReactor r;
    AcDbDictionary* dict = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(dict, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId first, second;
    auto* a = new AcDbXrecord;
    ASSERT_EQ(dict->setAt(L"KEY", a, first), Acad::eOk);
    a->close();
    // Added only after the first record is stored, so the log starts with the replacement. The
    // dictionary stays open for write throughout and is reported once, at its close.
    db.addReactor(&r);
    r.names.push_back({first, "first"});
    r.names.push_back({db.namedObjectsDictionaryId(), "nod"});
    auto* b = new AcDbXrecord;
    // Setting a key that is taken erases the old record, and this is reported before the new one
    // is appended.
    ASSERT_EQ(dict->setAt(L"KEY", b, second), Acad::eOk);
    b->close();
    dict->close();
    EXPECT_EQ(r.log, (std::vector<std::string>{"erased(first,1)", "appended", "modified(nod)"}))
        << "the entry that is replaced goes first";
    // r is declared after db and so is destroyed first. Left registered, it would be called with
    // goodbye by the database when it no longer exists.
    db.removeReactor(&r);
}

}  // namespace
