// The server functions as routines of Firebird's UDR engine (module "RVUdrLib", libRVUdrLib.so in the
// engine's plugins/udr folder). Every routine calls the export of the same name, so the schedules, date lists and
// prices are computed by the one implementation; only the passing of arguments and results differs from
// the legacy external functions:
// - a Null argument reaches the export as the legacy interface passes it: 0, an empty text, or the
//   timestamp 0 (17.11.1858);
// - text arguments arrive as the declared VARCHAR of Windows-1252 characters and are handed over as a
//   NUL-terminated copy (a NUL inside the text ends it, as with the legacy CSTRING);
// - results are copied into the engine's output message; a text result is cut to the declared length;
//   a null text or date result is Null. New results are made in a buffer of the calling thread instead
//   of the server's allocator, so nothing is left to free.
// A declaration whose arguments do not match the export (count or types) is refused when the engine
// first prepares it, instead of reading the message with the wrong layout.
#include "serverfunctions/RVUdfLib.h"
#include "serverfunctions/UdfSupport.h"

#include <firebird/Interface.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Firebird;

namespace {

constexpr unsigned kMaxArgs = 10;
constexpr unsigned kMaxText = 4000; // the longest declared text argument

// Types of the message fields without the nullable bit.
enum : unsigned
{
    kText = SQL_VARYING,
    kInteger = SQL_LONG,
    kDouble = SQL_DOUBLE,
    kTimestamp = SQL_TIMESTAMP
};

struct MessageField
{
    unsigned type = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0;
};

struct Layout
{
    MessageField in[kMaxArgs];
    unsigned inCount = 0;
    MessageField out;
};

// The arguments of one call, in the calling thread: the exports take pointers to them.
struct CallArgs
{
    int ints[kMaxArgs];
    double doubles[kMaxArgs];
    RVTimestamp dates[kMaxArgs];
    char texts[kMaxArgs][kMaxText + 1];
};

CallArgs& callArgs()
{
    thread_local CallArgs args;
    return args;
}

// New results of one call: the largest is a text of 4255 characters.
struct ResultArena
{
    alignas(16) unsigned char data[16384];
    std::size_t used = 0;
};
thread_local ResultArena t_arena;

void* arenaAllocate(long size)
{
    const std::size_t n = (static_cast<std::size_t>(size) + 15) & ~std::size_t(15);
    if (size < 0 || n > sizeof t_arena.data - t_arena.used) return nullptr;
    void* p = t_arena.data + t_arena.used;
    t_arena.used += n;
    return p;
}

bool isNull(const MessageField& f, const unsigned char* msg)
{
    short flag;
    std::memcpy(&flag, msg + f.nullOffset, sizeof flag);
    return flag != 0;
}

void setNull(const MessageField& f, unsigned char* msg, bool null)
{
    const short flag = null ? -1 : 0;
    std::memcpy(msg + f.nullOffset, &flag, sizeof flag);
}

template <typename T> struct Arg;

template <> struct Arg<const char*>
{
    static constexpr unsigned type = kText;
    static const char* get(const MessageField& f, const unsigned char* msg, unsigned i)
    {
        char* text = callArgs().texts[i];
        unsigned short length = 0;
        if (!isNull(f, msg)) std::memcpy(&length, msg + f.offset, sizeof length);
        if (length > kMaxText) length = kMaxText;
        if (length > 0) std::memcpy(text, msg + f.offset + sizeof length, length);
        text[length] = '\0';
        return text;
    }
};

template <> struct Arg<const int*>
{
    static constexpr unsigned type = kInteger;
    static const int* get(const MessageField& f, const unsigned char* msg, unsigned i)
    {
        int& value = callArgs().ints[i];
        value = 0;
        if (!isNull(f, msg)) std::memcpy(&value, msg + f.offset, sizeof value);
        return &value;
    }
};

template <> struct Arg<const double*>
{
    static constexpr unsigned type = kDouble;
    static double* get(const MessageField& f, const unsigned char* msg, unsigned i)
    {
        double& value = callArgs().doubles[i];
        value = 0.0;
        if (!isNull(f, msg)) std::memcpy(&value, msg + f.offset, sizeof value);
        return &value;
    }
};

// An argument the export may change (the quantity of the line price): the change stays in the call,
// as with the legacy interface.
template <> struct Arg<double*> : Arg<const double*>
{
};

template <> struct Arg<const RVTimestamp*>
{
    static constexpr unsigned type = kTimestamp;
    static const RVTimestamp* get(const MessageField& f, const unsigned char* msg, unsigned i)
    {
        RVTimestamp& value = callArgs().dates[i];
        value = RVTimestamp{0, 0};
        if (!isNull(f, msg)) std::memcpy(&value, msg + f.offset, sizeof value);
        return &value;
    }
};

template <typename T> struct Result;

template <> struct Result<int>
{
    static constexpr unsigned type = kInteger;
    static void put(const MessageField& f, unsigned char* msg, int value)
    {
        std::memcpy(msg + f.offset, &value, sizeof value);
        setNull(f, msg, false);
    }
};

template <> struct Result<double>
{
    static constexpr unsigned type = kDouble;
    static void put(const MessageField& f, unsigned char* msg, double value)
    {
        std::memcpy(msg + f.offset, &value, sizeof value);
        setNull(f, msg, false);
    }
};

template <> struct Result<const char*>
{
    static constexpr unsigned type = kText;
    static void put(const MessageField& f, unsigned char* msg, const char* text)
    {
        setNull(f, msg, text == nullptr);
        if (!text) return;
        const std::size_t length = strnlen(text, f.length);
        const unsigned short n = static_cast<unsigned short>(length);
        std::memcpy(msg + f.offset, &n, sizeof n);
        if (n > 0) std::memcpy(msg + f.offset + sizeof n, text, n);
    }
};
template <> struct Result<char*> : Result<const char*>
{
};

template <> struct Result<const RVTimestamp*>
{
    static constexpr unsigned type = kTimestamp;
    static void put(const MessageField& f, unsigned char* msg, const RVTimestamp* value)
    {
        setNull(f, msg, value == nullptr);
        if (value) std::memcpy(msg + f.offset, value, sizeof *value);
    }
};
template <> struct Result<RVTimestamp*> : Result<const RVTimestamp*>
{
};

using Invoke = void (*)(const Layout& layout, const unsigned char* in, unsigned char* out);

struct Routine
{
    const char* name;
    unsigned arity;
    unsigned argTypes[kMaxArgs];
    unsigned resultType;
    Invoke invoke;
};

template <auto F> struct Export;

template <typename R, typename... A, R (*F)(A...)> struct Export<F>
{
    static_assert(sizeof...(A) <= kMaxArgs);

    template <std::size_t... I>
    static void invoke(const Layout& layout, [[maybe_unused]] const unsigned char* in, unsigned char* out,
                       std::index_sequence<I...>)
    {
        Result<R>::put(layout.out, out, F(Arg<A>::get(layout.in[I], in, I)...));
    }
    static void invoke(const Layout& layout, const unsigned char* in, unsigned char* out)
    {
        t_arena.used = 0;
        rvudf::setThreadResultAllocator(&arenaAllocate);
        invoke(layout, in, out, std::index_sequence_for<A...>{});
        rvudf::setThreadResultAllocator(nullptr);
    }
    static Routine routine(const char* name) { return {name, sizeof...(A), {Arg<A>::type...}, Result<R>::type, &invoke}; }
};

#define RVUDR_ROUTINE(name) Export<&::name>::routine(#name)

const Routine kRoutines[] = {
    RVUDR_ROUTINE(KehrungImMonat),
    RVUDR_ROUTINE(GetKehrSchema),
    RVUDR_ROUTINE(ChangeKehrStr),
    RVUDR_ROUTINE(MergeKehrSchema),
    RVUDR_ROUTINE(GetAnzahlKehrungen),
    RVUDR_ROUTINE(GetAnzahlKehrFarben),
    RVUDR_ROUTINE(ErstesSchemaMonat),
    RVUDR_ROUTINE(LetztesSchemaMonat),
    RVUDR_ROUTINE(ErsteKehrung),
    RVUDR_ROUTINE(LetzteKehrung),
    RVUDR_ROUTINE(ZifferAusSchema),
    RVUDR_ROUTINE(SchemaAusZiffer),
    RVUDR_ROUTINE(KehrZifferAusSchema),
    RVUDR_ROUTINE(SchemaAusKehrZiffer),
    RVUDR_ROUTINE(MitarbeiterImMonat),
    RVUDR_ROUTINE(SetzeDatumStr),
    RVUDR_ROUTINE(ErsetzeDatumStr),
    RVUDR_ROUTINE(SetzePlanDatum),
    RVUDR_ROUTINE(MergeKehrTag),
    RVUDR_ROUTINE(KehrDatumImMonat),
    RVUDR_ROUTINE(MonatFuerDatum),
    RVUDR_ROUTINE(KehrungNachDatum),
    RVUDR_ROUTINE(SetzeKehrung),
    RVUDR_ROUTINE(SetzeKehrStr),
    RVUDR_ROUTINE(KehrungAmDatum),
    RVUDR_ROUTINE(ErstesKehrMonat),
    RVUDR_ROUTINE(LetztesKehrMonat),
    RVUDR_ROUTINE(VersuchImMonat),
    RVUDR_ROUTINE(DatumAusTag),
    RVUDR_ROUTINE(TagAusDatum),
    RVUDR_ROUTINE(JahrAusDatum),
    RVUDR_ROUTINE(CalcMessdatum),
    RVUDR_ROUTINE(CalcPruefdatum),
    RVUDR_ROUTINE(GetPruefdatum),
    RVUDR_ROUTINE(PruefungFaellig),
    RVUDR_ROUTINE(GetNewPreis),
    RVUDR_ROUTINE(GetPreis),
    RVUDR_ROUTINE(Runden),
    RVUDR_ROUTINE(Absolut),
    RVUDR_ROUTINE(MathFunc),
    RVUDR_ROUTINE(CalcFormelRef),
    RVUDR_ROUTINE(GetFixwert_Typ),
    RVUDR_ROUTINE(GetFixwert_Wert),
    RVUDR_ROUTINE(StrReplace),
    RVUDR_ROUTINE(GetName),
    RVUDR_ROUTINE(GetStrasse),
    RVUDR_ROUTINE(GetRechNr),
    RVUDR_ROUTINE(GetUDFVers),
    RVUDR_ROUTINE(GetReleaseNr),
    RVUDR_ROUTINE(GetLand),
    RVUDR_ROUTINE(GetPreisMask),
};

[[noreturn]] void refuse(ThrowStatusWrapper* status, const std::string& text)
{
    const ISC_STATUS vector[] = {isc_arg_gds, isc_random, isc_arg_string,
                                 reinterpret_cast<ISC_STATUS>(text.c_str()), isc_arg_end};
    throw FbException(status, vector);
}

MessageField fieldOf(ThrowStatusWrapper* status, IMessageMetadata* meta, unsigned i)
{
    MessageField f;
    f.type = meta->getType(status, i) & ~1u;
    f.offset = meta->getOffset(status, i);
    f.nullOffset = meta->getNullOffset(status, i);
    f.length = meta->getLength(status, i);
    return f;
}

class RoutineFunction : public IExternalFunctionImpl<RoutineFunction, ThrowStatusWrapper>
{
public:
    RoutineFunction(const Routine& routine, const Layout& layout) : m_routine(routine), m_layout(layout) {}

    void dispose() override { delete this; }
    void getCharSet(ThrowStatusWrapper*, IExternalContext*, char*, unsigned) override {}
    void execute(ThrowStatusWrapper*, IExternalContext*, void* in, void* out) override
    {
        m_routine.invoke(m_layout, static_cast<const unsigned char*>(in), static_cast<unsigned char*>(out));
    }

private:
    const Routine& m_routine;
    const Layout m_layout;
};

class RoutineFactory : public IUdrFunctionFactoryImpl<RoutineFactory, ThrowStatusWrapper>
{
public:
    explicit RoutineFactory(const Routine& routine) : m_routine(routine) {}

    void dispose() override {}
    void setup(ThrowStatusWrapper*, IExternalContext*, IRoutineMetadata*, IMetadataBuilder*,
               IMetadataBuilder*) override
    {
    }
    IExternalFunction* newItem(ThrowStatusWrapper* status, IExternalContext*, IRoutineMetadata* metadata) override
    {
        Layout layout;
        IMessageMetadata* in = metadata->getInputMetadata(status);
        IMessageMetadata* out = metadata->getOutputMetadata(status);
        const auto release = [&] {
            if (in) in->release();
            if (out) out->release();
        };
        bool fits = in && out && in->getCount(status) == m_routine.arity && out->getCount(status) == 1;
        if (fits) {
            layout.inCount = m_routine.arity;
            for (unsigned i = 0; i < m_routine.arity && fits; ++i) {
                layout.in[i] = fieldOf(status, in, i);
                fits = layout.in[i].type == m_routine.argTypes[i] &&
                       (layout.in[i].type != kText || layout.in[i].length <= kMaxText);
            }
            layout.out = fieldOf(status, out, 0);
            fits = fits && layout.out.type == m_routine.resultType;
        }
        release();
        if (!fits)
            refuse(status, std::string("Die Deklaration der Serverfunktion ") + m_routine.name +
                               " passt nicht zur Bibliothek RVUdrLib.");
        return new RoutineFunction(m_routine, layout);
    }

private:
    const Routine& m_routine;
};

} // namespace

extern "C" FB_DLL_EXPORT FB_BOOLEAN* FB_UDR_PLUGIN_ENTRY_POINT(IStatus* status, FB_BOOLEAN* theirUnloadFlag,
                                                                IUdrPlugin* udrPlugin)
{
    // Told to the engine when the module is unloaded while it still holds the factories.
    struct UnloadDetector
    {
        FB_BOOLEAN mine = FB_FALSE;
        FB_BOOLEAN* theirs = nullptr;
        ~UnloadDetector()
        {
            if (!mine && theirs) *theirs = FB_TRUE;
        }
    };
    static UnloadDetector detector;
    detector.theirs = theirUnloadFlag;

    static const std::vector<std::unique_ptr<RoutineFactory>> factories = [] {
        std::vector<std::unique_ptr<RoutineFactory>> made;
        for (const Routine& routine : kRoutines)
            made.push_back(std::make_unique<RoutineFactory>(routine));
        return made;
    }();
    CheckStatusWrapper wrapper(status);
    for (std::size_t i = 0; i < std::size(kRoutines); ++i) {
        udrPlugin->registerFunction(&wrapper, kRoutines[i].name, factories[i].get());
        if (wrapper.getState() & IStatus::STATE_ERRORS) break;
    }
    return &detector.mine;
}
