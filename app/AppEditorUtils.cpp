// Shared routines that work on the editor and the working drawing: zooming to an object, the
// erase question of the state change, making sure a layer exists, and the module folder in
// TRUSTEDPATHS.
#include "AppUtils.h"
#include "SettingsStore.h"

namespace {
std::wstring pointText(const AcGePoint3d& p) {
    wchar_t text[96] = {};
    swprintf(text, 96, L"%f,%f", p.x, p.y);
    return text;
}

std::wstring trustedPaths() {
    resbuf value = {};
    if (acedGetVar(L"TRUSTEDPATHS", &value) != RTNORM || value.restype != RTSTR) return L"";
    std::wstring text = value.resval.rstring ? value.resval.rstring : L"";
    acutDelString(value.resval.rstring);
    return text;
}
}  // namespace

bool isTrustedPathMissing() { return !trustedPathsContain(trustedPaths(), applicationFolder()); }

void addTrustedPath() {
    const std::wstring old = trustedPaths();
    if (trustedPathsContain(old, applicationFolder())) return;
    const std::wstring value = old.empty() ? applicationFolder() : old + L";" + applicationFolder();
    acedCommandS(RTSTR, L"TRUSTEDPATHS", RTSTR, value.c_str(), RTNONE);
}

void zoomToExtents(const AcDbExtents& extents) {
    // Extents that were never computed hold the far corners: zooming to them shows nothing.
    if (!extents.isValidExtents()) return;
    const std::wstring low = pointText(extents.minPoint());
    const std::wstring high = pointText(extents.maxPoint());
    acedCommandS(RTSTR, L"_zoom", RTSTR, low.c_str(), RTSTR, high.c_str(), RTNONE);
}

void eraseOrSay(AcDbObject* object) {
    const Acad::ErrorStatus es = object->erase();
    if (es != Acad::eOk)
        acutPrintf(L"Az objektum nem t\u00f6r\u00f6lhet\u0151: %ls\n", acadErrorStatusText(es));
}

bool confirmErase(const AcDbEntity* entity, const wchar_t* question) {
    // Highlighting only shows which entity is meant; the question stands without it.
    (void)entity->highlight();
    AcDbExtents extents;
    if (entity->getGeomExtents(extents) == Acad::eOk) zoomToExtents(extents);
    const bool ok =
        afxMessageBox(nullptr, question, L"Morvane - T\u00f6rl\u00e9s meger\u0151s\u00edt\u00e9se",
                      MB_OKCANCEL) == IDOK;
    (void)entity->unhighlight();
    return ok;
}

void ensureLayer(const wchar_t* name) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr || name == nullptr || *name == 0) return;
    AcDbLayerTable* layers = nullptr;
    if (db->getLayerTable(layers, AcDb::kForWrite) != Acad::eOk) return;
    if (!layers->has(name)) {
        AcDbObjectId continuous;
        AcDbLinetypeTable* linetypes = nullptr;
        if (db->getLinetypeTable(linetypes, AcDb::kForRead) == Acad::eOk) {
            // Without the linetype the layer keeps its own default.
            if (linetypes->getAt(L"CONTINUOUS", continuous) != Acad::eOk)
                continuous = AcDbObjectId();
            linetypes->close();
        }
        AcDbLayerTableRecord* layer = new AcDbLayerTableRecord();
        Acad::ErrorStatus es = layer->setName(name);
        if (es == Acad::eOk) es = layer->setIsFrozen(false);
        layer->setIsOff(false);
        layer->setVPDFLT(false);
        layer->setIsLocked(false);
        AcCmColor color;
        if (es == Acad::eOk) es = color.setColorIndex(0);
        layer->setColor(color);
        if (es == Acad::eOk && !continuous.isNull()) es = layer->setLinetypeObjectId(continuous);
        if (es == Acad::eOk) es = layers->add(layer);
        if (es == Acad::eOk) {
            layer->close();
        } else {
            delete layer;
            acutPrintf(L"A r\u00e9teg nem hozhat\u00f3 l\u00e9tre: %ls (%ls)\n", name,
                       acadErrorStatusText(es));
        }
    }
    layers->close();
}
