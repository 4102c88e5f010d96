// What JUCE's VST3 host does not pass on: the SDK version in the class info and the parameters'
// short titles. Both come from the bundle's own factory: the class info directly, the short titles
// from a second, private component and controller pair that is connected, read and torn down.
// And the processor's latency as it is now, before JUCE's host hears of a change; and the
// component's own state calls, which a host may make from a thread of its own.

#include "tools/vst3host/Info.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <cstring>
#include <dlfcn.h>

namespace qv::host
{
namespace
{
using namespace Steinberg;

// Converts up to the terminating zero, so a title shorter than the 128 units comes out without its
// padding.
juce::String fromString128 (const Vst::String128 s)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (s)));
}

// The SDK's interfaces have no virtual destructors by design (COM reference counting).
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The host context handed to the private pair. It lives on the stack for the pair's lifetime, so
// reference counting is a no-op.
class MiniHost : public Vst::IHostApplication
{
public:
    // Answers for the two interfaces this object has and hands out itself without counting. Any
    // other id gets a nulled pointer as well as the error, so a caller that looks only at the
    // pointer still sees the refusal.
    tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (wanted, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        // The array's size includes the terminating zero: six letters give seven elements, so the
        // loop also terminates the name.
        const char16_t text[] = u"qvhost";
        for (size_t i = 0; i < sizeof (text) / sizeof (text[0]); ++i)
            name[i] = (Vst::TChar) text[i];
        return kResultOk;
    }
    // The plug-in may ask its host for objects such as messages; this host makes none and says so
    // with a null pointer.
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }
};

// Returns null for a null source as well as for a missing interface, so calls can be chained
// without a check between them. A non-null result carries a reference of its own, which the caller
// must release.
template <typename T>
T* queryFrom (FUnknown* from, const TUID iid)
{
    void* obj = nullptr;
    if (from != nullptr && from->queryInterface (iid, &obj) == kResultOk)
        return static_cast<T*> (obj);
    return nullptr;
}

// Accepts either the shared library itself or a bundle directory: Foo.vst3 becomes
// Foo.vst3/Contents/x86_64-linux/Foo.so. The result need not exist; the caller checks.
juce::File moduleFile (const juce::File& bundle)
{
    if (bundle.existsAsFile())
        return bundle;
    return bundle.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}
} // namespace

// An empty className takes the first audio class the factory lists. Every failure returns what was
// gathered so far, so sdkVersion can be set while shortTitles is still empty.
Vst3ClassExtras readVst3ClassExtras (const juce::File& bundle, const juce::String& className)
{
    Vst3ClassExtras out;
    const auto so = moduleFile (bundle);
    if (! so.existsAsFile())
        return out;

    // The module is already loaded by JUCE's host; this only takes another reference to it.
    void* handle = dlopen (so.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    // With RTLD_NOLOAD this is also null when the module is not in the process yet, so an instance
    // of the bundle has to be loaded before the call.
    if (handle == nullptr)
        return out;

    using GetFactory = IPluginFactory* (PLUGIN_API*) ();
    auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
    IPluginFactory* factory = getFactory != nullptr ? getFactory() : nullptr;
    // The SDK version is only in the second version of the class info. A factory without
    // IPluginFactory2 leaves found false, and then no short titles are read either.
    auto* factory2 = queryFrom<IPluginFactory2> (factory, IPluginFactory2::iid);

    TUID componentCid {};
    bool found = false;
    if (factory2 != nullptr)
    {
        for (int32 i = 0; i < factory2->countClasses() && ! found; ++i)
        {
            PClassInfo2 info;
            if (factory2->getClassInfo2 (i, &info) != kResultOk)
                continue;
            // One factory can list processors and controllers side by side; the category keeps a
            // controller class of the same name from being picked.
            if (juce::String (info.category) == "Audio Module Class"
                && (className.isEmpty() || juce::String (juce::CharPointer_UTF8 (info.name)) == className))
            {
                out.sdkVersion = juce::String (info.sdkVersion);
                // The id is kept because info goes out of scope with the loop, while the component
                // is created from it afterwards.
                memcpy (componentCid, info.cid, sizeof (TUID));
                found = true;
            }
        }
        factory2->release();
    }

    if (found && factory != nullptr)
    {
        // Declared ahead of the pair so that it outlives both: the plug-in may keep the pointer
        // from initialize until terminate.
        MiniHost host;
        Vst::IComponent* component = nullptr;
        if (factory->createInstance (componentCid, Vst::IComponent::iid, reinterpret_cast<void**> (&component)) == kResultOk
            && component != nullptr)
        {
            if (component->initialize (&host) == kResultOk)
            {
                TUID controllerCid {};
                Vst::IEditController* controller = queryFrom<Vst::IEditController> (component, Vst::IEditController::iid);
                // True when one object is both component and controller. It is then already
                // initialized, so it must not be initialized, connected to itself or terminated a
                // second time; only the reference from the query is given back.
                const bool single = controller != nullptr;
                if (! single && component->getControllerClassId (controllerCid) == kResultOk)
                    if (factory->createInstance (controllerCid, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk)
                        controller = nullptr;

                if (controller != nullptr && (single || controller->initialize (&host) == kResultOk))
                {
                    auto* componentPoint = single ? nullptr : queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint::iid);
                    auto* controllerPoint = single ? nullptr : queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint::iid);
                    if (componentPoint != nullptr && controllerPoint != nullptr)
                    {
                        // Each half gets the other, since a controller may depend on its component
                        // for what it reports. This comes before the parameters are read.
                        componentPoint->connect (controllerPoint);
                        controllerPoint->connect (componentPoint);
                    }

                    for (int32 i = 0; i < controller->getParameterCount(); ++i)
                    {
                        Vst::ParameterInfo info {};
                        // Titles are stored with the parameter's id, not its index. A parameter
                        // whose info fails is skipped, so positions in the list need not match the
                        // controller's indices.
                        if (controller->getParameterInfo (i, info) == kResultOk)
                            out.shortTitles.emplace_back ((juce::uint32) info.id, fromString128 (info.shortTitle));
                    }

                    if (componentPoint != nullptr && controllerPoint != nullptr)
                    {
                        // The halves are parted while both are still initialized, and before the
                        // connection point references are released.
                        controllerPoint->disconnect (componentPoint);
                        componentPoint->disconnect (controllerPoint);
                    }
                    if (componentPoint != nullptr)
                        componentPoint->release();
                    if (controllerPoint != nullptr)
                        controllerPoint->release();
                    // Matches the initialize above, which a single object did not get; that one is
                    // terminated as the component below.
                    if (! single)
                        controller->terminate();
                }
                // Outside the block above so that a controller whose initialize failed is released
                // too.
                if (controller != nullptr)
                    controller->release();
            }
            component->terminate();
            component->release();
        }
    }
    if (factory != nullptr)
        factory->release();
    // Last, because the release calls above run code inside the module. It drops only the
    // reference taken here.
    dlclose (handle);
    return out;
}

// Stays true when nothing can be asked: not a VST3 instance, no component, or no input bus 0.
bool vst3FirstInputIsMain (juce::AudioPluginInstance& instance)
{
    // JUCE's host lists an instrument's only input, a side chain, as input bus 0; the component
    // itself says whether that bus is a main or an auxiliary one.
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            // The pointer is borrowed from JUCE's instance, so it is not released here.
            if (auto* component = client.getIComponentPtr())
            {
                Vst::BusInfo bus {};
                if (component->getBusInfo (Vst::kAudio, Vst::kInput, 0, bus) == kResultOk)
                    isMain = bus.busType == Vst::kMain;
            }
        }
        bool isMain = true;
    } visitor;
    instance.getExtensions (visitor);
    return visitor.isMain;
}

// Returns -1 when no processor could be asked, which keeps that case apart from a true latency of
// 0.
int vst3ProcessorLatency (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            if (auto* processor = queryFrom<Vst::IAudioProcessor> (client.getIComponentPtr(), Vst::IAudioProcessor::iid))
            {
                latency = (int) processor->getLatencySamples();
                processor->release();
            }
        }
        int latency = -1;
    } visitor;
    instance.getExtensions (visitor);
    return visitor.latency;
}
namespace
{
// An IBStream over a MemoryBlock, for the component state calls made below. Lives on the stack
// for the call, so reference counting is a no-op.
class BlockStream : public IBStream
{
public:
    // Keeps a reference to the block, so the block must outlive the stream and writes change the
    // caller's data directly.
    explicit BlockStream (juce::MemoryBlock& b) : block (b) {}

    tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (wanted, IBStream::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Cuts the request to what is left: with 10 bytes, position 8 and 4 wanted, n is 2. At the
        // end, or for a negative count, n is 0. The result is still kResultOk, so a short read
        // shows only in numBytesRead.
        const auto n = (int32) std::max<juce::int64> (0, std::min<juce::int64> (numBytes, (juce::int64) block.getSize() - position));
        if (n > 0)
            std::memcpy (buffer, static_cast<const char*> (block.getData()) + position, (size_t) n);
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultOk;
    }
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;
        // Overwrites in place and grows only past the end: with 10 bytes and position 8, writing 4
        // gives end 12, and the first 8 bytes are kept. Writing inside the block never shortens
        // it.
        const auto end = position + numBytes;
        if ((juce::int64) block.getSize() < end)
            block.setSize ((size_t) end, true);
        std::memcpy (static_cast<char*> (block.getData()) + position, buffer, (size_t) numBytes);
        position = end;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than set or current counts from the end: with 10 bytes, an offset of -4
        // gives 6.
        const juce::int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (juce::int64) block.getSize();
        // The clamp keeps position within the block, which read and write rely on for their
        // pointer arithmetic. Seeking past the end therefore stops at the end and leaves no gap.
        position = juce::jlimit<juce::int64> (0, (juce::int64) block.getSize(), base + pos);
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }
    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;
        return kResultOk;
    }

private:
    juce::MemoryBlock& block;
    juce::int64 position = 0;
};

// Null when the instance is not a VST3 one. The pointer is borrowed: don't release it, and don't
// use it after the instance is gone.
Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } visitor;
    instance.getExtensions (visitor);
    return visitor.component;
}
} // namespace

// Collects the bytes the component itself writes, with no controller state added. Without a
// component, out is left as it was; if getState fails, out may hold a partial state.
bool vst3ComponentState (juce::AudioPluginInstance& instance, juce::MemoryBlock& out)
{
    auto* component = componentOf (instance);
    if (component == nullptr)
        return false;
    // Old contents have to go first, since the stream never shortens the block and a shorter state
    // would keep the old tail.
    out.reset();
    BlockStream stream (out);
    return component->getState (&stream) == kResultOk;
}

// Gives the state to the component alone; the controller is not told of it here.
bool setVst3ComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    auto* component = componentOf (instance);
    if (component == nullptr)
        return false;
    // The stream needs a block it may write to, so the component reads from a copy and the
    // caller's state stays unchanged.
    juce::MemoryBlock copy (state);
    BlockStream stream (copy);
    return component->setState (&stream) == kResultOk;
}
} // namespace qv::host
