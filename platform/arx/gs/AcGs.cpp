// Capability names, kernel descriptors, the manager with its one kernel, and models.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "AcGsDevice.h"
#include "AcGsGraphicsKernel.h"
#include "AcGsManager.h"
#include "AcGsModel.h"
#include "AcGsView.h"

// Interns capability names, matches kernel descriptors against them and manages one shared,
// reference-counted kernel together with the devices made on it. A caller acquires a kernel by
// descriptor, creates devices, views or models with it, and hands each back through the matching
// destroy or release call. The kernel pointer and the device list sit in one state object behind a
// mutex. Interned texts live until the program ends, which lets descriptors hold and compare bare
// pointers.
const AcUniqueString* AcUniqueString::Intern(const wchar_t* text) {
    static std::mutex lock;
    static std::map<std::wstring, std::unique_ptr<AcUniqueString>> strings;
    std::lock_guard<std::mutex> guard(lock);
    const std::wstring key = text != nullptr ? text : L"";
    // The first request for a text creates an empty slot, filled on the next line; later requests
    // find it filled and get the same address. The map owns the objects through pointers, so new
    // entries never move old ones.
    auto& slot = strings[key];
    if (!slot) slot.reset(new AcUniqueString(key.c_str()));
    return slot.get();
}

// Runs during static initialization; this works because Intern keeps its map and mutex as local
// statics, built on the first call.
const AcUniqueString* AcGsKernelDescriptor::k2DDrawing = AcUniqueString::Intern(L"2D Drawing");
const AcUniqueString* AcGsKernelDescriptor::k3DDrawing = AcUniqueString::Intern(L"3D Drawing");

// Null and repeated capabilities are dropped, so length() counts distinct ones.
void AcGsKernelDescriptor::addRequirement(const AcUniqueString* capability) {
    if (capability != nullptr && !hasRequirement(capability)) m_items.push_back(capability);
}

// Compares addresses, not characters, so the argument has to come from Intern.
bool AcGsKernelDescriptor::hasRequirement(const AcUniqueString* capability) const {
    return std::find(m_items.begin(), m_items.end(), capability) != m_items.end();
}

// A descriptor without requirements is satisfied by any other, even an empty one.
bool AcGsKernelDescriptor::satisfiedBy(const AcGsKernelDescriptor& capabilities) const {
    for (const AcUniqueString* item : m_items)
        if (!capabilities.hasRequirement(item)) return false;
    return true;
}

// Only a counter goes up, whichever drawable changed; the same holds for invalidate, whatever the
// hint.
void AcGsModel::onModified(AcGiDrawable*, AcGiDrawable*) { ++m_invalidations; }
void AcGsModel::invalidate(InvalidationHint) { ++m_invalidations; }

bool AcGsGraphicsKernel::isCompatibleWith(const AcGsKernelDescriptor& descriptor) const {
    return descriptor.satisfiedBy(m_capabilities);
}

// The view information is not used. The view is allocated here and should go back through
// deleteView.
AcGsView* AcGsGraphicsKernel::createView(const AcGsClientViewInfo*, bool) {
    return new AcGsView(this);
}

void AcGsGraphicsKernel::deleteView(AcGsView* pView) { delete pView; }

AcGsModel* AcGsGraphicsKernel::createModel(AcGsModel::RenderType type, Adesk::LongPtr) {
    return new AcGsModel(this, type);
}

void AcGsGraphicsKernel::deleteModel(AcGsModel* pModel) { delete pModel; }

namespace {

// The one kernel of this editor draws 2D and 3D alike.
class StandInKernel : public AcGsGraphicsKernel {
public:
    // Used both by the constructor and by the check in acquireGraphicsKernel, so the promise made
    // before a kernel exists matches the kernel then built.
    static AcGsKernelDescriptor capabilities() {
        AcGsKernelDescriptor d;
        d.addRequirement(AcGsKernelDescriptor::k2DDrawing);
        d.addRequirement(AcGsKernelDescriptor::k3DDrawing);
        return d;
    }
    StandInKernel() : AcGsGraphicsKernel(capabilities()) {}
};

struct ManagerState {
    std::mutex lock;
    StandInKernel* kernel = nullptr;
    std::vector<AcGsDevice*> devices;
};

// Built on first use, so it is ready even for calls made during static initialization.
ManagerState& state() {
    static ManagerState s;
    return s;
}

}  // namespace

AcGsGraphicsKernel* AcGsManager::acquireGraphicsKernel(const AcGsKernelDescriptor& descriptor) {
    ManagerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Tested before anything is created, so an unsupported request neither makes a kernel nor adds
    // a reference.
    if (!descriptor.satisfiedBy(StandInKernel::capabilities())) return nullptr;
    if (s.kernel == nullptr) s.kernel = new StandInKernel;
    // Each successful acquire adds one reference, to be given back with releaseGraphicsKernel.
    s.kernel->addRef();
    return s.kernel;
}

void AcGsManager::releaseGraphicsKernel(AcGsGraphicsKernel* pKernel) {
    ManagerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // A null pointer or one that is not the current kernel is ignored.
    if (pKernel == nullptr || pKernel != s.kernel) return;
    if (s.kernel->delRef()) {
        delete s.kernel;
        // Cleared so that the next acquire builds a new kernel instead of returning the deleted
        // one.
        s.kernel = nullptr;
    }
}

AcGsDevice* AcGsManager::createAutoCADDevice(AcGsGraphicsKernel& kernel, void* window) {
    HWND hWnd = static_cast<HWND>(window);
    // A device subclasses its window, so no device is made for a null or destroyed one.
    if (hWnd == nullptr || !::IsWindow(hWnd)) return nullptr;
    AcGsDevice* device = new AcGsDevice(&kernel, hWnd);
    ManagerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.devices.push_back(device);
    return device;
}

void AcGsManager::destroyAutoCADDevice(AcGsDevice* pDevice) {
    if (pDevice == nullptr) return;
    {
        ManagerState& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = std::find(s.devices.begin(), s.devices.end(), pDevice);
        // Only listed devices are deleted; a pointer already destroyed, or made elsewhere, is left
        // untouched.
        if (it == s.devices.end()) return;
        s.devices.erase(it);
    }
    // Deleted after the inner block has released the lock, so the device's destructor does not run
    // while the manager's state is locked.
    delete pDevice;
}

AcGsModel* AcGsManager::createAutoCADModel(AcGsGraphicsKernel& kernel) {
    return kernel.createModel(AcGsModel::kMain);
}

// The model goes back to the kernel that made it, so that kernel must still exist.
void AcGsManager::destroyAutoCADModel(AcGsModel* pModel) {
    if (pModel != nullptr) pModel->graphicsKernel().deleteModel(pModel);
}

int AcGsManager::deviceCount(HWND window) const {
    ManagerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return static_cast<int>(std::count_if(s.devices.begin(), s.devices.end(),
                                          [&](AcGsDevice* d) { return d->window() == window; }));
}

// The view argument is ignored: all callers share one manager.
AcGsManager* acgsGetGsManager(AcGsView*) {
    static AcGsManager manager;
    return &manager;
}
