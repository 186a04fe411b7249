// Loads the built LV2 bundle through lilv, as an LV2 host does: the description the host reads,
// parameters set with patch:Set messages on the control input, the values the plug-in reports on
// its control output, the audio, and state saved and restored through the state interface.
#include <plugin/ParameterTable.h>
#include <plugin/ParameterText.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace param = sarvane::param;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
const std::string pluginUri = SARVANE_LV2_URI;

const param::Info& infoOf (int index) { return param::table[static_cast<size_t> (index)]; }

std::string identifierOf (int index) { return std::string (infoOf (index).identifier); }

/** The URI under which the bundle publishes parameter `index`. */
std::string parameterUri (int index) { return pluginUri + ":" + identifierOf (index); }

/** A host's urid:map and urid:unmap. */
class Urids
{
public:
    LV2_URID map (const char* uri)
    {
        const std::scoped_lock lock (mutex);
        const auto [at, added] = ids.try_emplace (uri, static_cast<LV2_URID> (uris.size() + 1));
        if (added)
            uris.emplace_back (uri);
        return at->second;
    }

    const char* unmap (LV2_URID id)
    {
        const std::scoped_lock lock (mutex);
        return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
    }

    LV2_URID_Map mapFeature{ this, [] (LV2_URID_Map_Handle self, const char* uri)
                             { return static_cast<Urids*> (self)->map (uri); } };
    LV2_URID_Unmap unmapFeature{ this, [] (LV2_URID_Unmap_Handle self, LV2_URID id)
                                 { return static_cast<Urids*> (self)->unmap (id); } };

private:
    std::mutex mutex;
    std::map<std::string, LV2_URID> ids;
    std::deque<std::string> uris; // stable addresses for unmap
};

/** A lilv node that frees itself. */
struct Node
{
    explicit Node (LilvNode* n)
        : node (n)
    {
    }
    ~Node() { lilv_node_free (node); }
    Node (const Node&) = delete;
    Node& operator= (const Node&) = delete;
    LilvNode* node;
};

/** The world with the built bundle loaded, and the plug-in found in it under its URI. */
struct World
{
    World()
    {
        const Node bundle (lilv_new_file_uri (world, nullptr, SARVANE_LV2_BUNDLE "/"));
        lilv_world_load_bundle (world, bundle.node);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    }
    ~World()
    {
        lilv_node_free (uri);
        lilv_world_free (world);
    }
    World (const World&) = delete;
    World& operator= (const World&) = delete;

    Node uriNode (const std::string& text) const { return Node (lilv_new_uri (world, text.c_str())); }

    /** The one value of `property` of `subject` as text, empty when there is none. */
    std::string valueText (const LilvNode* subject, const char* property) const
    {
        const Node p (lilv_new_uri (world, property));
        const Node value (lilv_world_get (world, subject, p.node, nullptr));
        return value.node != nullptr ? lilv_node_as_string (value.node) : std::string();
    }

    /** The one value of `property` of `subject` as a number, read as hosts read it; NaN when there
        is none. */
    float valueNumber (const LilvNode* subject, const char* property) const
    {
        const Node p (lilv_new_uri (world, property));
        const Node value (lilv_world_get (world, subject, p.node, nullptr));
        return value.node != nullptr && (lilv_node_is_float (value.node) || lilv_node_is_int (value.node)) ? lilv_node_as_float (value.node)
                                                                                                           : std::nanf ("");
    }

    LilvWorld* world = lilv_world_new();
    LilvNode* uri = lilv_new_uri (world, pluginUri.c_str());
    const LilvPlugin* plugin = nullptr;
};

/** One instance of the plug-in with every port connected, as a host runs it. The input is a 220 Hz
    sine on both channels, the same in every instance. */
class Instance
{
public:
    explicit Instance (World& w)
        : world (w)
    {
        inBuffer.resize (atomCapacity / sizeof (std::uint64_t));
        outBuffer.resize (atomCapacity / sizeof (std::uint64_t));
        instance = lilv_plugin_instantiate (world.plugin, sampleRate, features.data());
        if (instance == nullptr)
            return;
        connect ("audio_in_1", in[0].data());
        connect ("audio_in_2", in[1].data());
        connect ("audio_out_1", out[0].data());
        connect ("audio_out_2", out[1].data());
        connect ("in", inBuffer.data());
        connect ("out", outBuffer.data());
        connect ("latency", &latency);
        connect ("freeWheeling", &freeWheeling);
        connect ("enabled", &enabled);
        lilv_instance_activate (instance);
    }

    ~Instance()
    {
        if (instance == nullptr)
            return;
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool loaded() const { return instance != nullptr; }

    /** One block, with a patch:Set message for each (parameter, value) before its first sample.
        What the plug-in reports on its control output is kept in `reported`. */
    void run (const std::vector<std::pair<int, float>>& sets = {})
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &urids.mapFeature);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (inBuffer.data()), atomCapacity);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& [index, value] : sets)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, patchSet);
            lv2_atom_forge_key (&forge, patchProperty);
            lv2_atom_forge_urid (&forge, urids.map (parameterUri (index).c_str()));
            lv2_atom_forge_key (&forge, patchValue);
            lv2_atom_forge_float (&forge, value);
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);

        // The output sequence's capacity, as the host says it.
        auto* output = reinterpret_cast<LV2_Atom_Sequence*> (outBuffer.data());
        output->atom.type = urids.map (LV2_ATOM__Chunk);
        output->atom.size = atomCapacity - sizeof (LV2_Atom);

        for (int n = 0; n < blockSize; ++n, ++samplesRun)
        {
            const auto x = static_cast<float> (0.25 * std::sin (2.0 * std::numbers::pi * 220.0 * static_cast<double> (samplesRun) / sampleRate));
            in[0][static_cast<size_t> (n)] = x;
            in[1][static_cast<size_t> (n)] = x;
        }
        lilv_instance_run (instance, blockSize);
        readReports (*output);
    }

    /** Applies the bundle's preset of a host program, as a host applies a preset. */
    void applyProgramPreset (int program)
    {
        const auto preset = world.uriNode (pluginUri + ":preset" + std::to_string (program + 1));
        LilvState* state = lilv_state_new_from_world (world.world, &urids.mapFeature, preset.node);
        ASSERT_NE (state, nullptr) << "no preset for program " << program;
        lilv_state_restore (state, instance, nullptr, nullptr, 0, features.data());
        lilv_state_free (state);
    }

    /** The state a host saves with its project, as text. */
    std::string saveState()
    {
        LilvState* state = lilv_state_new_from_instance (world.plugin, instance, &urids.mapFeature, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
        if (state == nullptr)
            return {};
        char* text = lilv_state_to_string (world.world, &urids.mapFeature, &urids.unmapFeature, state, "urn:sarvane:saved", nullptr);
        std::string result = text != nullptr ? text : "";
        lilv_free (text);
        lilv_state_free (state);
        return result;
    }

    void restoreState (const std::string& text)
    {
        LilvState* state = lilv_state_new_from_string (world.world, &urids.mapFeature, text.c_str());
        ASSERT_NE (state, nullptr);
        lilv_state_restore (state, instance, nullptr, nullptr, 0, features.data());
        lilv_state_free (state);
    }

    /** The latest value the plug-in reported for a parameter since the last forgetReports. */
    std::optional<float> reported (int index) const
    {
        const auto at = reports.find (identifierOf (index));
        return at != reports.end() ? std::optional (at->second) : std::nullopt;
    }

    void forgetReports() { reports.clear(); }

    std::array<std::array<float, blockSize>, 2> in{}, out{};

private:
    void connect (const char* symbol, void* data)
    {
        const auto symbolNode = Node (lilv_new_string (world.world, symbol));
        const LilvPort* port = lilv_plugin_get_port_by_symbol (world.plugin, symbolNode.node);
        ASSERT_NE (port, nullptr) << symbol;
        lilv_instance_connect_port (instance, lilv_port_get_index (world.plugin, port), data);
    }

    void readReports (const LV2_Atom_Sequence& sequence)
    {
        for (const auto* event = lv2_atom_sequence_begin (&sequence.body); !lv2_atom_sequence_is_end (&sequence.body, sequence.atom.size, event);
             event = lv2_atom_sequence_next (event))
        {
            if (event->body.type != atomObject)
                continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (object->body.otype != patchSet)
                continue;
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            LV2_Atom_Object_Query query[] = { { patchProperty, &property }, { patchValue, &value }, LV2_ATOM_OBJECT_QUERY_END };
            lv2_atom_object_query (object, query);
            if (property == nullptr || value == nullptr || property->type != atomUrid || value->type != atomFloat)
                continue;
            const std::string uri = urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
            const auto prefix = pluginUri + ":";
            if (uri.rfind (prefix, 0) == 0)
                reports[uri.substr (prefix.size())] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }
    }

    static constexpr std::uint32_t atomCapacity = 65536;

    World& world;
    Urids urids;
    const LV2_URID patchSet = urids.map (LV2_PATCH__Set);
    const LV2_URID patchProperty = urids.map (LV2_PATCH__property);
    const LV2_URID patchValue = urids.map (LV2_PATCH__value);
    const LV2_URID atomObject = urids.map (LV2_ATOM__Object);
    const LV2_URID atomUrid = urids.map (LV2_ATOM__URID);
    const LV2_URID atomFloat = urids.map (LV2_ATOM__Float);

    std::int32_t maxBlockLength = blockSize;
    std::array<LV2_Options_Option, 2> options{ { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t),
                                                   urids.map (LV2_ATOM__Int), &maxBlockLength },
                                                 { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } } };
    LV2_Feature mapFeature{ LV2_URID__map, &urids.mapFeature };
    LV2_Feature unmapFeature{ LV2_URID__unmap, &urids.unmapFeature };
    LV2_Feature optionsFeature{ LV2_OPTIONS__options, options.data() };
    LV2_Feature boundedBlockLength{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::array<const LV2_Feature*, 5> features{ &mapFeature, &unmapFeature, &optionsFeature, &boundedBlockLength, nullptr };

    LilvInstance* instance = nullptr;
    std::vector<std::uint64_t> inBuffer, outBuffer; // 8-byte aligned, as atoms are
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    std::int64_t samplesRun = 0;
    std::map<std::string, float> reports; // by identifier
};

/** A value of parameter `index` other than its default, one that the plug-in's documents carry
    exactly: a switch flipped, a choice's next item, a number in 128ths that differs from one
    parameter to the next. */
float otherValue (int index)
{
    const auto& info = infoOf (index);
    switch (info.kind)
    {
        case param::Kind::continuous:
            return 0.25f + static_cast<float> (index) / 128.0f;
        case param::Kind::choice:
        {
            const int current = param::decodeChoice (info.defaultValue, info.scale);
            return static_cast<float> ((current + 1) % (info.scale + 1)) / static_cast<float> (info.scale);
        }
        default:
            return info.defaultValue > 0.0f ? 0.0f : 1.0f;
    }
}

double rms (const std::array<float, blockSize>& samples)
{
    double sum = 0.0;
    for (const float x : samples)
        sum += static_cast<double> (x) * x;
    return std::sqrt (sum / blockSize);
}
} // namespace

TEST (Lv2Host, BundleDescribesThePluginAndItsParameters)
{
    World world;
    ASSERT_NE (world.plugin, nullptr) << pluginUri << " not found in " << SARVANE_LV2_BUNDLE;

    const Node name (lilv_plugin_get_name (world.plugin));
    ASSERT_NE (name.node, nullptr);
    EXPECT_STREQ (lilv_node_as_string (name.node), "Tubenwerk Sarvane");
    const Node author (lilv_plugin_get_author_name (world.plugin));
    ASSERT_NE (author.node, nullptr);
    EXPECT_STREQ (lilv_node_as_string (author.node), "Ostrel");

    // Every parameter is writable and readable under its own URI, named by its identifier.
    for (const char* relation : { LV2_PATCH__writable, LV2_PATCH__readable })
    {
        const auto relationNode = world.uriNode (relation);
        LilvNodes* parameters = lilv_plugin_get_value (world.plugin, relationNode.node);
        ASSERT_NE (parameters, nullptr) << relation;
        std::set<std::string> uris;
        LILV_FOREACH (nodes, it, parameters)
        uris.insert (lilv_node_as_uri (lilv_nodes_get (parameters, it)));
        EXPECT_EQ (lilv_nodes_size (parameters), 45u) << relation;
        lilv_nodes_free (parameters);

        std::set<std::string> expected;
        for (int i = 0; i < param::count; ++i)
            expected.insert (parameterUri (i));
        EXPECT_EQ (uris, expected) << relation;
    }

    const auto scalePoint = world.uriNode (LV2_CORE__scalePoint);
    for (int i = 0; i < param::count; ++i)
    {
        const auto parameter = world.uriNode (parameterUri (i));
        EXPECT_EQ (world.valueText (parameter.node, LILV_NS_RDFS "label"), identifierOf (i));
        EXPECT_EQ (world.valueNumber (parameter.node, LV2_CORE__default), infoOf (i).defaultValue) << identifierOf (i);
        EXPECT_EQ (world.valueNumber (parameter.node, LV2_CORE__minimum), 0.0f) << identifierOf (i);
        EXPECT_EQ (world.valueNumber (parameter.node, LV2_CORE__maximum), 1.0f) << identifierOf (i);

        // Switches and choices list each position: its value, read as a host reads it, decodes to
        // that position, and its label is the text the plug-in shows there. Numbers list none.
        const int steps = param::stepCount (i);
        LilvNodes* points = lilv_world_find_nodes (world.world, parameter.node, scalePoint.node, nullptr);
        EXPECT_EQ (static_cast<int> (lilv_nodes_size (points)), steps) << identifierOf (i);
        std::set<int> positions;
        LILV_FOREACH (nodes, it, points)
        {
            const LilvNode* point = lilv_nodes_get (points, it);
            const float value = world.valueNumber (point, LILV_NS_RDF "value");
            const int k = static_cast<int> (std::lround (value * static_cast<float> (steps - 1)));
            positions.insert (k);
            EXPECT_EQ (value, static_cast<float> (k) / static_cast<float> (steps - 1)) << identifierOf (i) << " " << k;
            if (infoOf (i).kind == param::Kind::choice)
                EXPECT_EQ (param::decodeChoice (value, infoOf (i).scale), k) << identifierOf (i) << " " << value;
            else
                EXPECT_EQ (param::decodeSwitch (infoOf (i).kind, value), k == 1) << identifierOf (i) << " " << value;
            EXPECT_EQ (world.valueText (point, LILV_NS_RDFS "label"), param::displayText (i, value, 0.0f)) << identifierOf (i) << " " << k;
        }
        EXPECT_EQ (static_cast<int> (positions.size()), steps) << identifierOf (i);
        lilv_nodes_free (points);
    }

    // The 24 host programs are presets.
    const auto presetClass = world.uriNode (LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related (world.plugin, presetClass.node);
    ASSERT_NE (presets, nullptr);
    EXPECT_EQ (lilv_nodes_size (presets), 24u);
    lilv_nodes_free (presets);
}

// A host that supports it may resize the window: the UI offers the resize feature and does not
// ask for a fixed size.
TEST (Lv2Host, TheWindowMayBeResizedByTheHost)
{
    World world;
    ASSERT_NE (world.plugin, nullptr);
    LilvUIs* uis = lilv_plugin_get_uis (world.plugin);
    ASSERT_NE (uis, nullptr);
    ASSERT_EQ (lilv_uis_size (uis), 1u);
    const LilvNode* ui = lilv_ui_get_uri (lilv_uis_get (uis, lilv_uis_begin (uis)));
    lilv_world_load_resource (world.world, ui);
    const auto optional = world.uriNode (LV2_CORE__optionalFeature);
    LilvNodes* features = lilv_world_find_nodes (world.world, ui, optional.node, nullptr);
    std::set<std::string> offered;
    LILV_FOREACH (nodes, it, features)
    offered.insert (lilv_node_as_uri (lilv_nodes_get (features, it)));
    lilv_nodes_free (features);
    lilv_uis_free (uis);
    EXPECT_EQ (offered.count (LV2_UI__resize), 1u);
    EXPECT_EQ (offered.count (LV2_UI__noUserResize), 0u);
}

TEST (Lv2Host, EachParameterIsSetByItsPatchMessage)
{
    World world;
    ASSERT_NE (world.plugin, nullptr);
    Instance plugin (world);
    ASSERT_TRUE (plugin.loaded());

    std::vector<std::pair<int, float>> sets;
    for (int i = 0; i < param::count; ++i)
    {
        ASSERT_NE (otherValue (i), infoOf (i).defaultValue) << identifierOf (i);
        sets.emplace_back (i, otherValue (i));
    }
    plugin.run (sets);

    // The values went into the current program: another program shows the defaults, and coming
    // back shows each value that was set, which the plug-in reports under each identifier.
    plugin.forgetReports();
    plugin.applyProgramPreset (1);
    plugin.run();
    for (int i = 0; i < param::count; ++i)
        EXPECT_EQ (plugin.reported (i), infoOf (i).defaultValue) << identifierOf (i);
    plugin.forgetReports();
    plugin.applyProgramPreset (0);
    plugin.run();
    for (int i = 0; i < param::count; ++i)
        EXPECT_EQ (plugin.reported (i), otherValue (i)) << identifierOf (i);
}

TEST (Lv2Host, ParametersChangeTheSound)
{
    World world;
    ASSERT_NE (world.plugin, nullptr);

    struct Rendered
    {
        std::array<float, blockSize> in, out;
    };
    // The 40th block (about 0.4 s), by when gains have glided to their new values.
    const auto render = [&] (const std::vector<std::pair<int, float>>& sets)
    {
        Instance plugin (world);
        EXPECT_TRUE (plugin.loaded());
        if (!plugin.loaded())
            return Rendered{};
        plugin.run (sets);
        for (int block = 1; block < 40; ++block)
            plugin.run();
        return Rendered{ plugin.in[1], plugin.out[1] };
    };

    const auto reference = render ({});
    ASSERT_GT (rms (reference.out), 1e-3);

    // "outputVol" is a linear gain: a half of its default halves the output.
    const auto quieter = render ({ { param::outputVol, 0.25f } });
    for (size_t n = 0; n < blockSize; ++n)
        EXPECT_NEAR (quieter.out[n], 0.5f * reference.out[n], 1e-6f) << n;

    // The power switch off lets the input through untouched.
    const auto off = render ({ { param::bypass, 0.0f } });
    EXPECT_EQ (off.out, off.in);

    // More drive, another sound.
    const auto driven = render ({ { param::ampGain, 1.0f } });
    EXPECT_GT (std::abs (rms (driven.out) / rms (reference.out) - 1.0), 0.1);
}

TEST (Lv2Host, SavedStateKeepsEveryProgram)
{
    World world;
    ASSERT_NE (world.plugin, nullptr);

    // Four parameters of each program set to values that differ from one program to the next.
    const auto settings = [] (int program) -> std::vector<std::pair<int, float>>
    {
        return { { param::ampGain, static_cast<float> (program + 1) / 32.0f },
                 { param::fxReverb, static_cast<float> (31 - program) / 32.0f },
                 { param::ampType, static_cast<float> (program % 3) / 2.0f },
                 { param::gateOn, static_cast<float> (program % 2) } };
    };

    std::string saved;
    {
        Instance plugin (world);
        ASSERT_TRUE (plugin.loaded());
        for (int program = 0; program < 24; ++program)
        {
            plugin.applyProgramPreset (program);
            plugin.run();
            plugin.run (settings (program));
        }
        saved = plugin.saveState();
    }
    ASSERT_FALSE (saved.empty());

    Instance restored (world);
    ASSERT_TRUE (restored.loaded());
    restored.restoreState (saved);
    restored.run();
    for (int program = 0; program < 24; ++program)
    {
        restored.forgetReports();
        restored.applyProgramPreset (program);
        restored.run();
        for (const auto& [index, value] : settings (program))
            EXPECT_EQ (restored.reported (index), value) << "program " << program << " " << identifierOf (index);
    }
    // The last program chosen is the one the first instance saved with: the states are the same.
    EXPECT_EQ (restored.saveState(), saved);
}
