/*
 * Stands between the host and the framework's audio component; setState is the call that changes
 * what the framework receives. There readStream drains the host's stream into a vector, StateGate
 * judges the bytes as a whole, and StateInMemory then replays those same bytes to the framework as
 * a read-only stream. Proxy and stream each count their own references from 1 and delete
 * themselves at 0, so both must be made with new and given up through release().
 */
#include "ComponentProxy.h"

#include "processor/StateGate.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Steinberg;

namespace
{
// A checked state, handed to the framework as the stream it reads.
class StateInMemory final : public IBStream, public ISizeableStream
{
public:
    explicit StateInMemory (std::vector<std::uint8_t> stateBytes)
        : bytes (std::move (stateBytes))
    {
    }

    // The two stream interfaces are separate bases, so each needs its own cast to yield the right
    // pointer. FUnknown goes through IBStream, which gives the same pointer for it every time.
    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        if (FUnknownPrivate::iidEqual (wanted, FUnknown::iid) || FUnknownPrivate::iidEqual (wanted, IBStream::iid))
            *object = static_cast<IBStream*> (this);
        else if (FUnknownPrivate::iidEqual (wanted, ISizeableStream::iid))
            *object = static_cast<ISizeableStream*> (this);
        else
        {
            *object = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override
    {
        const auto left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    // A request for more than is left gets the rest: with 100 bytes and position 90, a read of 64
    // copies 10 and moves to 100. At the end, or for a count of zero or less, nothing is copied
    // and the answer is still kResultOk, so a reader recognises the end by numBytesRead being 0.
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // seek() keeps position at or below bytes.size(), so this unsigned subtraction cannot
        // wrap.
        const auto n = numBytes > 0 ? std::min ((std::size_t) numBytes, bytes.size() - position) : 0;
        if (n > 0)
            std::memcpy (buffer, bytes.data() + position, n);
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = (int32) n;
        return kResultOk;
    }
    tresult PLUGIN_API write (void*, int32, int32* numBytesWritten) override
    {
        if (numBytesWritten != nullptr)
            *numBytesWritten = 0;
        return kResultFalse;
    }
    // Modes other than current and end count from the start. With 100 bytes, -8 from the end gives
    // 92; a target of 100 is allowed, 101 is refused, and a refusal leaves both position and
    // result as they were.
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const auto base = mode == kIBSeekCur ? (int64) position : mode == kIBSeekEnd ? (int64) bytes.size() : 0;
        const auto target = base + pos;
        if (target < 0 || target > (int64) bytes.size())
            return kResultFalse;
        position = (std::size_t) target;
        if (result != nullptr)
            *result = target;
        return kResultOk;
    }
    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;
        *pos = (int64) position;
        return kResultOk;
    }
    tresult PLUGIN_API getStreamSize (int64& size) override
    {
        size = (int64) bytes.size();
        return kResultOk;
    }
    tresult PLUGIN_API setStreamSize (int64) override { return kResultFalse; }

private:
    virtual ~StateInMemory() = default;

    std::atomic<uint32> references{ 1 };
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

// The host's stream from its start, up to one byte past the cap (so a
// longer stream is known to be too long without reading it all). Nothing
// when it cannot be read from its start.
bool readStream (IBStream& stream, std::vector<std::uint8_t>& bytes)
{
    if (stream.seek (0, IBStream::kIBSeekSet, nullptr) != kResultOk)
        return false;
    constexpr std::size_t chunk = 64 * 1024;
    // A stream of 100000 bytes arrives as 65536, then 34464, then a read of 0 that ends the loop.
    // The size is tested only between chunks.
    while (bytes.size() <= StateGate::maximumStateBytes)
    {
        const auto before = bytes.size();
        bytes.resize (before + chunk);
        int32 got = 0;
        const auto status = stream.read (bytes.data() + before, (int32) chunk, &got);
        // Cuts the buffer back to what arrived. The clamp keeps a negative or too large count
        // reported by the host's stream out of the resize, and bytes that came with a failing
        // status are kept before the loop ends.
        bytes.resize (before + (std::size_t) std::clamp (got, 0, (int32) chunk));
        if (got <= 0 || status != kResultOk)
            break;
    }
    return true;
}
} // namespace

// The false stops IPtr from adding a reference: the caller's one is taken over and released with
// the proxy.
ComponentProxy::ComponentProxy (Vst::IComponent* frameworkComponent)
    : framework (frameworkComponent, false)
{
}

ComponentProxy::~ComponentProxy() = default;

tresult PLUGIN_API ComponentProxy::queryInterface (const TUID wanted, void** object)
{
    const auto isOne = [wanted] (const TUID other) { return FUnknownPrivate::iidEqual (wanted, other); };
    // These must be answered here, or the host would hold the framework's own IComponent and its
    // setState would bypass the check.
    if (isOne (FUnknown::iid) || isOne (IPluginBase::iid) || isOne (Vst::IComponent::iid))
    {
        addRef();
        *object = static_cast<Vst::IComponent*> (this);
        return kResultOk;
    }
    return framework->queryInterface (wanted, object);
}

uint32 PLUGIN_API ComponentProxy::addRef()
{
    return ++references;
}

uint32 PLUGIN_API ComponentProxy::release()
{
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API ComponentProxy::initialize (FUnknown* context)
{
    return framework->initialize (context);
}

tresult PLUGIN_API ComponentProxy::terminate()
{
    return framework->terminate();
}

tresult PLUGIN_API ComponentProxy::getControllerClassId (TUID classId)
{
    return framework->getControllerClassId (classId);
}

tresult PLUGIN_API ComponentProxy::setIoMode (Vst::IoMode mode)
{
    return framework->setIoMode (mode);
}

int32 PLUGIN_API ComponentProxy::getBusCount (Vst::MediaType type, Vst::BusDirection dir)
{
    return framework->getBusCount (type, dir);
}

tresult PLUGIN_API ComponentProxy::getBusInfo (Vst::MediaType type, Vst::BusDirection dir, int32 index,
                                               Vst::BusInfo& bus)
{
    return framework->getBusInfo (type, dir, index, bus);
}

tresult PLUGIN_API ComponentProxy::getRoutingInfo (Vst::RoutingInfo& inInfo, Vst::RoutingInfo& outInfo)
{
    return framework->getRoutingInfo (inInfo, outInfo);
}

tresult PLUGIN_API ComponentProxy::activateBus (Vst::MediaType type, Vst::BusDirection dir, int32 index, TBool state)
{
    return framework->activateBus (type, dir, index, state);
}

tresult PLUGIN_API ComponentProxy::setActive (TBool state)
{
    return framework->setActive (state);
}

tresult PLUGIN_API ComponentProxy::setState (IBStream* state)
{
    if (state == nullptr)
        return kInvalidArgument;

    std::vector<std::uint8_t> bytes;
    if (! readStream (*state, bytes) || bytes.empty())
        return kResultFalse;
    if (! StateGate::checkComponentState (bytes.data(), bytes.size()).empty())
        return kResultFalse;

    // The framework reads the very bytes that were checked, not the host's stream a second time.
    // owned() takes over the initial reference, so the stream lasts at least until setState
    // returns.
    const IPtr<StateInMemory> checked = owned (new StateInMemory (std::move (bytes)));
    return framework->setState (checked);
}

tresult PLUGIN_API ComponentProxy::getState (IBStream* state)
{
    return framework->getState (state);
}
