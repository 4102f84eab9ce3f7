// The VST3 module's entry point. The framework's wrapper reads the private data at the end of a saved
// component state before the plug-in's own reader sees the block, and trusts the size it finds there; its
// entry point is compiled under another name (see CMakeLists.txt), and this one hands the host the framework's
// factory with every component wrapped, so that a state the wrapper cannot read safely is refused first.

#include "Vst3StateCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Limits the framework's header to the SDK's declarations, so that this translation unit does not
// compile the SDK's sources a second time.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <atomic>

// The framework's own entry point under its other name. The reference it returns passes to the
// GuardedFactory built around it.
extern "C" Steinberg::IPluginFactory* PLUGIN_API quorvelleFrameworkFactory();

namespace
{
    using namespace Steinberg;

    // An interface id is a 16-byte array that decays to a pointer as a parameter, so == would
    // compare addresses instead of contents.
    bool sameIid (const TUID a, const TUID b) noexcept
    {
        return FUnknownPrivate::iidEqual (a, b);
    }

    /** Reads a whole stream from its start, as the wrapper does, and leaves it at its start again. */
    bool readWhole (IBStream& stream, juce::MemoryBlock& block)
    {
        if (stream.seek (0, IBStream::kIBSeekSet, nullptr) != kResultTrue)
            return false;

        // With false the stream overwrites the block from its start instead of appending to what
        // it held.
        juce::MemoryOutputStream out (block, false);
        char chunk[16384];

        for (;;)
        {
            int32 bytesRead = 0;
            const auto status = stream.read (chunk, (int32) sizeof (chunk), &bytesRead);
            if (bytesRead <= 0)
                break;

            // Written before the status is looked at, so bytes delivered together with a status
            // other than kResultOk still count.
            out.write (chunk, (size_t) bytesRead);

            // The size is tested after the write, so the block can pass the limit by less than one
            // chunk before the loop ends.
            if (status != kResultOk || out.getDataSize() >= 0x7fffffff)
                break;
        }

        // The stream lets the block grow ahead of its contents, and flushing trims it to the bytes
        // written. Without this the block's end, where the state check looks for the private data,
        // would be spare room.
        out.flush();
        // The same stream goes on to the framework's component, which would otherwise start
        // reading at the end.
        return stream.seek (0, IBStream::kIBSeekSet, nullptr) == kResultTrue;
    }

    //==============================================================================
    /** The framework's component, with its saved state checked before the wrapper reads it. Every other
        interface is the framework's own. */
    class GuardedComponent final : public Vst::IComponent
    {
    public:
        /** Takes over one reference to the framework's component. */
        explicit GuardedComponent (Vst::IComponent* componentToGuard) : component (componentToGuard) {}
        // Gives back the one reference taken over at construction. Interfaces the host got
        // straight from the framework hold references of their own, so the inner component can
        // outlive this wrapper.
        ~GuardedComponent() { component->release(); }

        GuardedComponent (const GuardedComponent&) = delete;
        GuardedComponent& operator= (const GuardedComponent&) = delete;

        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
        {
            // These three ids must lead back to this object: handing out the framework's pointer
            // for one of them would let the host call setState past the check.
            if (sameIid (iid, Vst::IComponent::iid) || sameIid (iid, IPluginBase::iid) || sameIid (iid, FUnknown::iid))
            {
                addRef();
                *obj = static_cast<Vst::IComponent*> (this);
                return kResultOk;
            }

            // The reference added here is counted by the framework's component, not by this
            // object.
            return component->queryInterface (iid, obj);
        }

        uint32 PLUGIN_API addRef() override   { return (uint32) ++references; }

        uint32 PLUGIN_API release() override
        {
            // The result is kept in a local because the member no longer exists once the object
            // has deleted itself.
            const auto left = --references;
            if (left == 0)
                delete this;

            return (uint32) left;
        }

        tresult PLUGIN_API initialize (FUnknown* context) override   { return component->initialize (context); }
        tresult PLUGIN_API terminate() override                      { return component->terminate(); }

        tresult PLUGIN_API getControllerClassId (TUID classId) override   { return component->getControllerClassId (classId); }
        tresult PLUGIN_API setIoMode (Vst::IoMode mode) override           { return component->setIoMode (mode); }

        int32 PLUGIN_API getBusCount (Vst::MediaType type, Vst::BusDirection direction) override
        {
            return component->getBusCount (type, direction);
        }

        tresult PLUGIN_API getBusInfo (Vst::MediaType type, Vst::BusDirection direction, int32 index,
                                       Vst::BusInfo& bus) override
        {
            return component->getBusInfo (type, direction, index, bus);
        }

        tresult PLUGIN_API getRoutingInfo (Vst::RoutingInfo& in, Vst::RoutingInfo& out) override
        {
            return component->getRoutingInfo (in, out);
        }

        tresult PLUGIN_API activateBus (Vst::MediaType type, Vst::BusDirection direction, int32 index,
                                        TBool state) override
        {
            return component->activateBus (type, direction, index, state);
        }

        tresult PLUGIN_API setActive (TBool state) override   { return component->setActive (state); }

        tresult PLUGIN_API setState (IBStream* state) override
        {
            if (state != nullptr)
            {
                juce::MemoryBlock block;
                // A refused state never reaches the framework's component, which therefore keeps
                // the state it has. A null stream skips the check and is left for the framework to
                // answer.
                if (readWhole (*state, block) && ! vst3state::isSafeForWrapper (block.getData(), block.getSize()))
                    return kResultFalse;
            }

            return component->setState (state);
        }

        // Saving needs no check, and the bytes stay exactly as the framework writes them.
        tresult PLUGIN_API getState (IBStream* state) override   { return component->getState (state); }

    private:
        Vst::IComponent* component;
        // Starts at one for the pointer that createInstance hands to the host, so no addRef
        // follows construction.
        std::atomic<int> references { 1 };
    };

    //==============================================================================
    /** The framework's factory; the components it makes come out guarded. */
    class GuardedFactory final : public IPluginFactory3
    {
    public:
        /** Takes over one reference to the framework's factory. */
        explicit GuardedFactory (IPluginFactory* factoryToWrap) : factory (factoryToWrap)
        {
            // Newer factory interfaces are optional. A pointer still null after its query makes
            // queryInterface decline that id and the matching methods return kNotImplemented.
            factory->queryInterface (IPluginFactory2::iid, (void**) &factory2);
            factory->queryInterface (IPluginFactory3::iid, (void**) &factory3);
        }

        ~GuardedFactory()
        {
            // Each successful query in the constructor added a reference, so these are released
            // separately from the one taken over.
            if (factory3 != nullptr) factory3->release();
            if (factory2 != nullptr) factory2->release();
            factory->release();
        }

        GuardedFactory (const GuardedFactory&) = delete;
        GuardedFactory& operator= (const GuardedFactory&) = delete;

        // The factory currently handed out, or null when there is none. It holds no reference
        // itself: the object lives only as long as its callers' references.
        static GuardedFactory* instance;

        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
        {
            // The newer ids are offered only if the framework's factory has them, so a host sees
            // the same abilities as without the wrapper. One pointer serves all four ids because
            // IPluginFactory3 derives from the others in a single line.
            const auto offered = sameIid (iid, FUnknown::iid) || sameIid (iid, IPluginFactory::iid)
                              || (sameIid (iid, IPluginFactory2::iid) && factory2 != nullptr)
                              || (sameIid (iid, IPluginFactory3::iid) && factory3 != nullptr);
            if (! offered)
            {
                *obj = nullptr;
                return kNoInterface;
            }

            addRef();
            *obj = static_cast<IPluginFactory3*> (this);
            return kResultOk;
        }

        uint32 PLUGIN_API addRef() override   { return (uint32) ++references; }

        uint32 PLUGIN_API release() override
        {
            const auto left = --references;
            if (left == 0)
            {
                // Cleared before the deletion so that a later GetPluginFactory builds a new
                // factory instead of returning a dangling pointer.
                instance = nullptr;
                delete this;
            }

            return (uint32) left;
        }

        tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override   { return factory->getFactoryInfo (info); }
        // Class indices and ids are the framework's own, so what the host lists here can be passed
        // to createInstance unchanged.
        int32 PLUGIN_API countClasses() override                          { return factory->countClasses(); }
        tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override   { return factory->getClassInfo (index, info); }

        tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
        {
            return factory2 != nullptr ? factory2->getClassInfo2 (index, info) : kNotImplemented;
        }

        tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
        {
            return factory3 != nullptr ? factory3->getClassInfoUnicode (index, info) : kNotImplemented;
        }

        tresult PLUGIN_API setHostContext (FUnknown* context) override
        {
            return factory3 != nullptr ? factory3->setHostContext (context) : kNotImplemented;
        }

        tresult PLUGIN_API createInstance (FIDString cid, FIDString iid, void** obj) override
        {
            const auto result = factory->createInstance (cid, iid, obj);
            // Failures, and calls that leave nothing to wrap, go back to the host just as the
            // framework answered them.
            if (result != kResultOk || obj == nullptr || *obj == nullptr || iid == nullptr)
                return result;

            TUID wanted;
            // The id arrives as a plain character pointer to 16 raw bytes, not as text, so it is
            // copied by size and not up to a terminator.
            std::memcpy (wanted, iid, sizeof (TUID));

            // The host's handle on the component is the guarded one; a host asking first for another of the
            // component's interfaces gets the framework's own.
            if (! (sameIid (wanted, Vst::IComponent::iid) || sameIid (wanted, IPluginBase::iid) || sameIid (wanted, FUnknown::iid)))
                return result;

            auto* created = static_cast<FUnknown*> (*obj);
            Vst::IComponent* component = nullptr;
            // The plain base ids can also be asked of classes that are not components, such as an
            // edit controller. Those fail this query and are returned unwrapped, with their
            // reference untouched.
            if (created->queryInterface (Vst::IComponent::iid, (void**) &component) != kResultOk || component == nullptr)
                return result;

            // The query added a second reference, which the guard takes over, and this drops the
            // one from createInstance: the count goes from 1 to 2 and back to 1. Releasing before
            // the query could destroy the object.
            created->release();
            *obj = static_cast<Vst::IComponent*> (new GuardedComponent (component));
            return kResultOk;
        }

    private:
        // Three references to the framework's factory, each held until the destructor. Only the
        // first is sure to be non-null.
        IPluginFactory* factory;
        IPluginFactory2* factory2 = nullptr;
        IPluginFactory3* factory3 = nullptr;
        std::atomic<int> references { 1 };
    };

    GuardedFactory* GuardedFactory::instance = nullptr;
}

//==============================================================================
extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    if (GuardedFactory::instance == nullptr)
    {
        auto* framework = quorvelleFrameworkFactory();
        // The instance stays null here, so the next call tries the framework again.
        if (framework == nullptr)
            return nullptr;

        GuardedFactory::instance = new GuardedFactory (framework);
        // The new factory's initial count of one is the caller's reference; an extra addRef would
        // keep it alive for good.
        return GuardedFactory::instance;
    }

    // Later callers share the factory, and each needs a reference of its own to release. Two calls
    // in a row leave the count at 2, and the second release deletes the factory.
    GuardedFactory::instance->addRef();
    return GuardedFactory::instance;
}
