// Jigs: the drag loop that hands cursor samples and the final answer to a jig's sampler, the
// acquisitions that read them, and the host's reading of drag input.
#include "AcEdJig.h"

#include <cmath>
#include <cstdarg>
#include <cwchar>

#include "AcDbBlockTable.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcEdCommandLine.h"
#include "AcEdCommandStack.h"
#include "AcEdHost.h"
#include "AcEdInput.h"
#include "AcGiRecordingWorldDraw.h"
#include "acedads.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

AcEdJig*& activeJig() {
    static AcEdJig* jig = nullptr;
    return jig;
}

// The vector is allocated once and not deleted, so it can still be used while other static objects
// are being destroyed.
std::vector<AcGiRecord>& lastImage() {
    static std::vector<AcGiRecord>* image = new std::vector<AcGiRecord>;
    return *image;
}

// Falls back to the origin when LASTPOINT cannot be read or is not a 3D point.
AcGePoint3d lastPoint() {
    resbuf rb{};
    if (acedGetVar(L"LASTPOINT", &rb) == RTNORM && rb.restype == RT3DPOINT)
        return AcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
    return AcGePoint3d::kOrigin;
}

void setLastPoint(const AcGePoint3d& p) {
    resbuf rb{};
    rb.restype = RT3DPOINT;
    rb.resval.rpoint[0] = p.x;
    rb.resval.rpoint[1] = p.y;
    rb.resval.rpoint[2] = p.z;
    acedSetVar(L"LASTPOINT", &rb);
}

bool parsePoint(const std::wstring& text, const AcGePoint3d& last, AcGePoint3d& out) {
    const ads_point base = {last.x, last.y, last.z};
    ads_point p;
    if (!acedHostParsePoint(text, base, p)) return false;
    out.set(p[0], p[1], p[2]);
    return true;
}

// The point of "(cursor P)", or false when the text is another expression.
bool cursorExpression(const std::wstring& text, bool& isCursor, std::wstring& arg) {
    // Splits the text at parentheses and white space, except inside quotes, which are themselves
    // dropped: (cursor "5, 5") gives the two parts cursor and 5, 5.
    std::vector<std::wstring> parts;
    std::wstring word;
    bool quoted = false;
    for (wchar_t c : text) {
        if (c == L'"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == L'(' || c == L')' || iswspace(c))) {
            if (!word.empty()) parts.push_back(word);
            word.clear();
            continue;
        }
        word += c;
    }
    if (!word.empty()) parts.push_back(word);
    // Set apart from the return value, so that the caller can tell a cursor call with the wrong
    // number of arguments from some other expression.
    isCursor = !parts.empty() && acedHostSameName(parts[0], L"cursor");
    if (!isCursor) return false;
    if (parts.size() != 2) return false;
    arg = parts[1];
    return true;
}

double angleOf(const AcGePoint3d& from, const AcGePoint3d& to) {
    // atan2 gives negative angles below the X axis; adding a full turn brings them into the range
    // from 0 to 2 pi. Straight down is -pi/2 and becomes 3 pi/2.
    double a = std::atan2(to.y - from.y, to.x - from.x);
    if (a < 0) a += 2 * kPi;
    return a;
}

// Z is ignored, so two points one above the other are at distance zero.
double planarDistance(const AcGePoint3d& a, const AcGePoint3d& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Outside a drag the cursor moving changes nothing, as a mouse moving at a prompt.
struct CursorExpression {
    CursorExpression() {
        // Registered while static objects are constructed. The handler checks only the number of
        // arguments and leaves the result alone; during a drag, acedHostReadDragInput reads the
        // cursor expression itself.
        acedHostRegisterExpression(L"cursor", [](const std::vector<std::wstring>& args,
                                                 std::wstring&, std::wstring& error) {
            if (args.size() == 1) return true;
            error = L"cursor takes one point";
            return false;
        });
    }
} cursorExpressionRegistration;

}  // namespace

AcDbDimData::~AcDbDimData() = default;

AcEdJig::AcEdJig() = default;
AcEdJig::~AcEdJig() {
    // Keeps the global pointer from outliving a jig that is destroyed while it is the active one.
    if (activeJig() == this) activeJig() = nullptr;
}

void AcEdJig::setDispPrompt(const ACHAR* format, ...) {
    if (format == nullptr) {
        m_prompt.clear();
        return;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring the length uses up an argument list, so it works on a copy and the original is
    // left for the formatting below.
    va_copy(copy, args);
    const int n = _vscwprintf(format, copy);
    va_end(copy);
    if (n < 0) {
        // When the length cannot be determined, the format text itself becomes the prompt.
        m_prompt = format;
    } else {
        // One extra character leaves room for the terminator, which the resize then removes.
        // "Ab%d" with 5 has length 3, so the buffer holds 4 and is cut back to 3.
        std::wstring out(static_cast<size_t>(n) + 1, L'\0');
        _vsnwprintf(&out[0], out.size(), format, args);
        out.resize(static_cast<size_t>(n));
        m_prompt = out;
    }
    va_end(args);
}

AcEdJig::DragStatus AcEdJig::sampler() { return kNormal; }
Adesk::Boolean AcEdJig::update() { return Adesk::kTrue; }
// A jig without an entity can still be dragged: drag() then calls update() but records no image,
// and append() returns the null id.
AcDbEntity* AcEdJig::entity() const { return nullptr; }
AcDbDimDataPtrArray* AcEdJig::dimData(const double) { return nullptr; }
Acad::ErrorStatus AcEdJig::setDimValue(const AcDbDimData*, const double) { return Acad::eOk; }
Adesk::Boolean AcEdJig::updateDimData() { return Adesk::kTrue; }

AcDbObjectId AcEdJig::append() {
    AcDbEntity* ent = entity();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // An entity that already has an object id belongs to a database and must not be appended a
    // second time.
    if (ent == nullptr || db == nullptr || !ent->objectId().isNull()) return AcDbObjectId::kNull;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    const Acad::ErrorStatus es = space->appendAcDbEntity(id, ent);
    // The space is closed before the result is looked at, so it does not stay open for writing
    // when the append fails. The entity is closed only after a successful append.
    space->close();
    if (es != Acad::eOk) return AcDbObjectId::kNull;
    ent->close();
    return id;
}

// Compares with the last acquisition and then stores the new one, whatever the outcome. Another
// kind of value always counts as a change, and so does the first acquisition of a drag.
bool AcEdJig::sameAsPrevious(Value what, double scalar, const AcGePoint3d& point) {
    const bool same =
        m_hasPrevious && m_previousKind == what &&
        (what == Value::kPoint ? m_previousPoint == point : m_previousScalar == scalar);
    m_hasPrevious = true;
    m_previousKind = what;
    m_previousScalar = scalar;
    m_previousPoint = point;
    return same;
}

// Turns the event that drag() has set into a point, distance or angle for the sampler. It reads no
// input itself, so a sampler that calls it twice sees the same event twice.
AcEdJig::DragStatus AcEdJig::acquire(Value what, const AcGePoint3d* base, double& scalar,
                                     AcGePoint3d& point) {
    // Without a base point, distances and angles are measured from LASTPOINT.
    const AcGePoint3d from = base ? *base : lastPoint();
    AcGePoint3d p;
    bool haveScalar = false;
    switch (m_event.kind) {
        case Event::kNone:
            // No event is set outside drag(), so an acquisition made there reports a cancel.
            return kCancel;
        case Event::kEnter:
            return kNull;
        case Event::kSample:
            p = m_event.point;
            break;
        case Event::kText: {
            const std::wstring& text = m_event.text;
            std::wstring keyword;
            // Keywords are tried before numbers and points, so a keyword wins when a text could be
            // both. Index 0 becomes kKW1 and index 8 becomes kKW9.
            const int k = acedHostFindKeyword(m_keywords.c_str(), text, keyword);
            if (k >= 0 && k < 9) return static_cast<DragStatus>(kKW1 + k);
            double v = 0;
            if (what != Value::kPoint && acedHostParseReal(text, v)) {
                if (what == Value::kAngle) {
                    // Degrees become radians within one turn: 450 gives pi/2. fmod keeps the sign,
                    // so -90 gives -pi/2 and the next line turns that into 3 pi/2.
                    v = std::fmod(v * kPi / 180.0, 2 * kPi);
                    if (v < 0) v += 2 * kPi;
                } else if ((m_controls & kNoZeroResponseAccepted) && v == 0) {
                    // The message in m_invalid is what makes drag() ask again; kNoChange alone
                    // would not. The zero and negative checks apply to typed distances only, as
                    // angles have taken the branch above.
                    m_invalid = L"Value must be nonzero.";
                    return kNoChange;
                } else if ((m_controls & kNoNegativeResponseAccepted) && v < 0) {
                    m_invalid = L"Value must be positive.";
                    return kNoChange;
                }
                scalar = v;
                haveScalar = true;
            } else if (!parsePoint(text, lastPoint(), p)) {
                // Text that is no keyword, number or point goes back to the jig as kOther if it
                // asked for such strings; otherwise it is refused with a message.
                if (m_controls & kAcceptOtherInputString) return kOther;
                m_invalid = what == Value::kPoint  ? L"Invalid point."
                            : what == Value::kDist ? L"Requires numeric distance or two points."
                                                   : L"Requires valid numeric angle or two points.";
                return kNoChange;
            }
            break;
        }
    }
    if (!haveScalar) {
        // A point can answer a distance or angle too: base (0,0) and point (3,4) give distance 5.
        if (what == Value::kDist) scalar = planarDistance(from, p);
        if (what == Value::kAngle) scalar = angleOf(from, p);
    }
    // For a point the scalar is passed as 0, because the caller's variable plays no part in that
    // comparison.
    const bool same = sameAsPrevious(what, haveScalar || what != Value::kPoint ? scalar : 0, p);
    if (what == Value::kPoint) {
        point = p;
        // Tells drag() that the current input gave a point, which may then become LASTPOINT.
        m_acquiredPoint = true;
        m_lastAcquiredPoint = p;
    }
    return same ? kNoChange : kNormal;
}

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point) {
    double unused = 0;
    return acquire(Value::kPoint, nullptr, unused, point);
}
AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point, const AcGePoint3d& basePoint) {
    double unused = 0;
    return acquire(Value::kPoint, &basePoint, unused, point);
}
AcEdJig::DragStatus AcEdJig::acquireDist(double& distance) {
    // Needed only to fill the parameter; acquire() writes its point output for point requests
    // alone.
    AcGePoint3d unused;
    return acquire(Value::kDist, nullptr, distance, unused);
}
AcEdJig::DragStatus AcEdJig::acquireDist(double& distance, const AcGePoint3d& basePoint) {
    AcGePoint3d unused;
    return acquire(Value::kDist, &basePoint, distance, unused);
}
AcEdJig::DragStatus AcEdJig::acquireAngle(double& angle) {
    AcGePoint3d unused;
    return acquire(Value::kAngle, nullptr, angle, unused);
}
AcEdJig::DragStatus AcEdJig::acquireAngle(double& angle, const AcGePoint3d& basePoint) {
    AcGePoint3d unused;
    return acquire(Value::kAngle, &basePoint, angle, unused);
}

AcEdJig::DragStatus AcEdJig::drag() {
    // Puts the outer jig back on every way out of the function, so a drag started inside another
    // one leaves the outer one active.
    struct Active {
        AcEdJig* previous;
        explicit Active(AcEdJig* jig) : previous(activeJig()) { activeJig() = jig; }
        ~Active() { activeJig() = previous; }
    } active(this);
    // Clears the event on every return, so acquisitions made after the drag cannot read its last
    // input.
    struct ClearEvent {
        Event& e;
        ~ClearEvent() { e = Event{}; }
    } clearEvent{m_event};

    // The first sample of this drag must count as new even if it equals the last one of an earlier
    // drag.
    m_hasPrevious = false;
    dimData(1.0);
    AcGePoint3d cursor = lastPoint();
    // The jig updates its entity first, then the entity is drawn into a recorder and the records
    // replace the last image. Without an entity the earlier image stays.
    const auto runUpdate = [this] {
        update();
        AcDbEntity* ent = entity();
        if (ent == nullptr) return;
        AcGiRecordingWorldDraw wd;
        wd.setDragging(true);
        wd.drawTopLevel(ent);
        lastImage() = wd.records();
    };
    for (;;) {
        const AcEdDragInput in = acedHostReadDragInput(m_prompt, cursor);
        // Both results belong to a single input. A message left over from a refused answer would
        // make drag() refuse the next one as well.
        m_invalid.clear();
        m_acquiredPoint = false;
        // A cancel ends the drag without calling the sampler.
        if (in.kind == AcEdDragInput::kCancel) return kCancel;
        if (in.kind == AcEdDragInput::kSample) {
            // Kept even if the sampler reports no change, because the next relative cursor
            // position starts from here.
            cursor = in.point;
            m_event = Event{};
            m_event.kind = Event::kSample;
            m_event.point = in.point;
            const DragStatus st = sampler();
            // An unchanged value needs no update or redraw. Statuses other than kNormal and
            // kNoChange end the drag, even from a mere cursor sample.
            if (st == kNoChange) continue;
            if (st != kNormal) return st;
            runUpdate();
            continue;
        }
        m_event = Event{};
        m_event.kind = in.text.empty() ? Event::kEnter : Event::kText;
        m_event.text = in.text;
        DragStatus st = sampler();
        // The message decides here, not the status: whatever the sampler returned, a refused
        // answer is reported and the prompt comes back.
        if (!m_invalid.empty()) {
            acedHostWrite(m_invalid + L"\n");
            continue;
        }
        if (st == kNormal) runUpdate();
        // A typed answer equal to the last sample comes back as kNoChange, yet it is a valid end
        // of the drag. Typing 5,5 after a sample at 5,5 thus returns kNormal, with no second
        // update.
        if (st == kNoChange) st = m_event.kind == Event::kEnter ? kNull : kNormal;
        // Only the final answer moves LASTPOINT. Cursor samples leave it alone, so relative
        // entries keep their reference during the drag.
        if (st == kNormal && m_acquiredPoint && !(m_controls & kDontUpdateLastPoint))
            setLastPoint(m_lastAcquiredPoint);
        return st;
    }
}

// Reads until there is something for the drag loop: a cursor sample, a typed answer or a cancel.
// Transparent commands and failed expressions are dealt with here and the prompt is repeated.
AcEdDragInput acedHostReadDragInput(const std::wstring& prompt, const AcGePoint3d& previous) {
    for (;;) {
        acedHostWritePrompt(prompt);
        bool shown = true;
        const AcEdInputToken tok = acedHostNextToken(AcEdInputMode::kWord, shown);
        AcEdDragInput in;
        if (tok.kind != AcEdInputToken::kText) {
            acedHostEcho(L"*Cancel*", true);
            acedHostNoteCancel();
            acedHostClearPushedInput();
            return in;
        }
        if (tok.expression) {
            bool isCursor = false;
            std::wstring arg;
            // A cursor sample returns before any echo. Its point may be relative to the previous
            // position: "@1,0" after (5,5,0) gives (6,5,0).
            if (cursorExpression(tok.text, isCursor, arg) && parsePoint(arg, previous, in.point)) {
                in.kind = AcEdDragInput::kSample;
                return in;
            }
            acedHostEcho(tok.text, shown);
            // A cursor call with a wrong argument count or an unreadable point gets its own
            // message and is not passed to the evaluator.
            if (isCursor) {
                acedHostWrite(L"; error: bad cursor point: " + tok.text + L"\n");
                continue;
            }
            std::wstring result;
            // Other expressions are evaluated and their result serves as typed text; a failure or
            // an empty result must not pass for Enter.
            if (!acedHostEvaluate(tok.text, false, result) || result.empty()) continue;
            in.kind = AcEdDragInput::kText;
            in.text = result;
            return in;
        }
        acedHostEcho(tok.text, shown);
        // Text with a leading apostrophe is run as a command while the drag waits. An apostrophe
        // alone is an ordinary answer.
        if (tok.text.size() > 1 && tok.text[0] == L'\'') {
            acedHostRunCommand(tok.text);
            continue;
        }
        in.kind = AcEdDragInput::kText;
        in.text = tok.text;
        return in;
    }
}

// Returns a reference to the shared image, so the contents change with the next update of a drag;
// copy them to keep them.
const std::vector<AcGiRecord>& acedHostLastDragImage() { return lastImage(); }
void acedHostSetLastDragImage(const std::vector<AcGiRecord>& image) { lastImage() = image; }
AcEdJig* acedHostActiveJig() { return activeJig(); }
