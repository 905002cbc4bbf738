/*
 * Ties together the command line, saved settings, language cycling, assets and the sound, music
 * and input plugins. ReadConfig takes library names from brakko.cfg and hands them to the Load
 * methods, which drop the current interface, retire its module and publish the new one in the
 * environment. Retired modules stay loaded until FreeRetiredLibraries runs in the destructor.
 * SetAssetProject has to precede LoadAssets, which builds assets just when a project name is
 * stored. Volumes come from the settings chunk or from registry changes and share the same two
 * fields.
 */
#include "frame/Framework.h"

#include "AssetLookup.h"
#include "PluginLibrary.h"
#include "foundation/AppPath.h"
#include "foundation/Chunk.h"
#include "foundation/DebugLog.h"
#include "foundation/Environment.h"
#include "foundation/FileStream.h"
#include "foundation/PathUtils.h"
#include "foundation/StringConversions.h"
#include "foundation/XML.h"
#include "frame/AssetKinds.h"
#include "frame/BNullMusic.h"
#include "frame/BNullSound.h"
#include "frame/CWinUtils.h"
#include "frame/RegistryUtils.h"
#include "platform/gdi.h"
#include "platform/system.h"

namespace VQ::Gamebase {

namespace {

using Brakko::Asset::LookupLines;

// SaveSettings writes this id and LoadSettings demands it, so changing it makes settings saved
// earlier unreadable.
constexpr uint16_t kSettingsChunk = 0xF100;
constexpr int32_t kSoundChannels = 16;
constexpr int kDefaultMusicVolume = 80;
constexpr int kDefaultFXVolume = 100;
// The low ten bits of a Windows language id hold the primary language, so 0x0409 and 0x0809 both
// become 0x009.
constexpr uint32_t kPrimaryLanguageMask = 0x3FF;

// The n pairs and the two volumes after n must be there in full.
bool HoldsSettings(const Chunk& chunk, uint32_t pairs) {
    // Two pairs need 4 + 16 + 8 = 28 bytes. The sum is done in 64 bits because a count read from a
    // file may be huge: 0x20000000 pairs times 8 would wrap to 0 in 32 bits and pass the test.
    return uint64_t{4} + uint64_t{8} * pairs + uint64_t{8} <= chunk.data.Size();
}

// The element's text with the extension "dll".
std::string LibraryName(const Strings::XMLElement& element) {
    return ReplaceExtension(element.Content(), "dll");
}

// The index of the id among the table's keys; false when it is not there.
bool FindLanguage(const Database::Table& table, uint32_t id, uint32_t& index) {
    // The caller's index doubles as the loop counter, so after a failed search it equals KeyCount
    // and must not be used as a position.
    for (index = 0; index < table.KeyCount(); ++index) {
        if (table.KeyAt(index) == id) {
            return true;
        }
    }
    return false;
}

Brakko::Asset::BAssetValueTable* FindValueTable(const char* prefix, const char* table) {
    const LookupLines lines{prefix, "Missing AssetLoader Service", true};
    return Brakko::Asset::FindAsset<Brakko::Asset::BAssetValueTable>(
        Brakko::Asset::kValueTable, table, lines, Brakko::Asset::NotFound("ValueList", table));
}

} // namespace

Framework::Framework() {
    LocalRegistry::AddListener(RegistryListener(this, &Framework::OnRegistryChange));
}

// Frees just the modules already retired. One still held by a loaded plugin is not in that list,
// so ReleaseServices has to run first for it to be freed here.
Framework::~Framework() { FreeRetiredLibraries(); }

void Framework::ParseCommandLine() {
    m_CommandLine = plat::GetCommandLineA();
    m_Arguments = SplitCommandLine(m_CommandLine);
}

// Splits at spaces and keeps quoted text whole: game.exe -log "a b" gives game.exe, -log and a b.
// Text directly before a quote joins the quoted part, so -x"a b"c gives -xa b and then c.
std::vector<std::string> Framework::SplitCommandLine(const std::string& text) {
    std::vector<std::string> arguments;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            const size_t closing = text.find('"', i + 1);
            // Without a closing quote the count becomes very large and substr clips it to the end
            // of the text, so the rest of the line is taken as one argument.
            current += text.substr(i + 1, closing - (i + 1));
            if (closing == std::string::npos) {
                break;
            }
            // A closing quote ends the argument at once and is pushed without an emptiness test,
            // so "" on its own yields an empty argument.
            arguments.push_back(current);
            current.clear();
            // The loop's own increment then steps past the closing quote.
            i = closing;
        } else if (text[i] == ' ') {
            // Runs of spaces produce no empty arguments.
            if (!current.empty()) {
                arguments.push_back(current);
            }
            current.clear();
        } else {
            current += text[i];
        }
    }
    if (!current.empty()) {
        arguments.push_back(current);
    }
    return arguments;
}

bool Framework::HasSwitch(const std::string& name) const {
    for (const std::string& argument : m_Arguments) {
        // The name is given without its prefix and must match in full, including case: "full"
        // finds -full and /full but not -fullscreen or --full. The size test comes first and
        // ensures that argument[0] exists.
        if (argument.size() == name.size() + 1 && (argument[0] == '-' || argument[0] == '/') &&
            argument.compare(1, std::string::npos, name) == 0) {
            return true;
        }
    }
    return false;
}

bool Framework::SaveSettings(IO::IIOStream& stream) {
    Chunk chunk(kSettingsChunk);
    // The order is count, key and value pairs, FX volume, music volume. LoadSettings reads by
    // position, so both methods must change together.
    chunk.data.AppendU32(static_cast<uint32_t>(m_IntSettings.size()));
    for (const auto& [key, value] : m_IntSettings) {
        chunk.data.AppendU32(static_cast<uint32_t>(key));
        chunk.data.AppendU32(static_cast<uint32_t>(value));
    }
    chunk.data.AppendU32(static_cast<uint32_t>(m_FXVolume));
    chunk.data.AppendU32(static_cast<uint32_t>(m_MusicVolume));
    return chunk.Write(stream);
}

// A chunk the stream cut short comes back with a zero tail: it is refused
// like one whose count does not fit its bytes.
bool Framework::LoadSettings(IO::IIOStream& stream) {
    // Resetting first means that a refused load leaves no settings and the default volumes, not a
    // mix of old and new values.
    ClearIntSettings();
    Chunk chunk;
    if (!chunk.Read(stream) || chunk.Id() != kSettingsChunk) {
        return false;
    }
    IO::MemoryStream data = chunk.GetMemoryStream();
    // A payload too short for the count is treated as zero pairs; HoldsSettings then refuses it,
    // since even zero pairs need 12 bytes.
    const uint32_t pairs = chunk.data.Size() >= 4 ? data.ReadU32() : 0;
    if (stream.IsEndOfStream() || !HoldsSettings(chunk, pairs)) {
        LogErrorToViewer("Framework::LoadSettings bad settings chunk");
        return false;
    }
    for (uint32_t i = 0; i < pairs; ++i) {
        const int32_t key = static_cast<int32_t>(data.ReadU32());
        // If a key occurs twice in the chunk, the later value wins.
        m_IntSettings[key] = static_cast<int32_t>(data.ReadU32());
    }
    // The volumes are just stored here; no plugin is told about them.
    m_FXVolume = static_cast<int>(data.ReadU32());
    m_MusicVolume = static_cast<int>(data.ReadU32());
    return true;
}

// A missing file or root element leaves the services as they are, and so does a missing Sound,
// Music or Input element for its own service.
void Framework::ReadConfig() {
    Strings::XML config;
    if (!config.Load(AppPath("brakko.cfg"))) {
        return;
    }
    Strings::XMLElement* root = config.FindElement("BrakkoConfig");
    if (root == nullptr) {
        return;
    }
    if (const Strings::XMLElement* sound = root->FindElement("Sound")) {
        m_SoundLibraryName = LibraryName(*sound);
        LoadSound(m_SoundLibraryName.c_str());
    }
    if (const Strings::XMLElement* music = root->FindElement("Music")) {
        m_MusicLibraryName = LibraryName(*music);
        LoadMusic(m_MusicLibraryName.c_str());
    }
    if (const Strings::XMLElement* input = root->FindElement("Input")) {
        m_InputLibraryName = LibraryName(*input);
        LoadInput(m_InputLibraryName.c_str());
    }
}

// An interface is released before its module is retired. RetireLibrary stands outside the null
// tests, so a module handle held without an interface is retired as well.
void Framework::ReleaseServices() {
    if (m_pSound != nullptr) {
        m_pSound->Release();
        GetEnvironment()->RemoveService("Sound");
        m_pSound = nullptr;
    }
    RetireLibrary(m_hSoundLibrary);
    if (m_pMusic != nullptr) {
        m_pMusic->Release();
        GetEnvironment()->RemoveService("Music");
        m_pMusic = nullptr;
    }
    RetireLibrary(m_hMusicLibrary);
    if (m_pInput != nullptr) {
        m_pInput->Release();
        GetEnvironment()->RemoveService("Input");
        m_pInput = nullptr;
    }
    RetireLibrary(m_hInputLibrary);
}

// A library without an interface counts as one that failed to load.
Brakko::BSound* Framework::LoadSound(const char* library) {
    GetEnvironment()->RemoveService("Sound");
    if (m_pSound != nullptr) {
        m_pSound->Release();
        m_pSound = nullptr;
    }
    RetireLibrary(m_hSoundLibrary);
    if (library == nullptr) {
        // The null object fills m_pSound but is not registered as a service. The null return value
        // is how a caller learns that no real library is active.
        m_pSound = Brakko::BNullSound::Instance();
        plat::InvalidateRect(m_hWnd, nullptr, plat::FALSE);
        SendFrameEvent(tBFrameEvent::kSoundSet);
        return nullptr;
    }
    m_pSound = Brakko::LoadPluginLibrary<Brakko::BSound>(library, m_hSoundLibrary);
    if (m_pSound == nullptr || !m_pSound->Init(GetEnvironment(), m_hWnd, kSoundChannels)) {
        // The nested call releases an interface whose Init failed, retires its module and installs
        // the null object. It goes no deeper, because a null library returns early, and it sends
        // the one kSoundSet event for this load.
        return LoadSound(nullptr);
    }
    GetEnvironment()->SetService("Sound", static_cast<IService*>(m_pSound));
    SendFrameEvent(tBFrameEvent::kSoundSet);
    return m_pSound;
}

// A library without an interface registers nothing, yet is announced.
Brakko::BMusic* Framework::LoadMusic(const char* library) {
    if (m_pMusic != nullptr) {
        m_pMusic->Release();
    }
    GetEnvironment()->RemoveService("Music");
    m_pMusic = nullptr;
    RetireLibrary(m_hMusicLibrary);
    if (library == nullptr) {
        m_pMusic = Brakko::BNullMusic::Instance();
        return nullptr;
    }
    m_pMusic = Brakko::LoadPluginLibrary<Brakko::BMusic>(library, m_hMusicLibrary);
    if (m_pMusic != nullptr) {
        // The service is published before Init runs, so a failed Init has to go through
        // LoadMusic(nullptr), which withdraws it, releases the interface and retires the module.
        // That path sends no kMusicSet event.
        GetEnvironment()->SetService("Music", m_pMusic);
        if (!m_pMusic->Init(GetEnvironment(), m_hWnd)) {
            return LoadMusic(nullptr);
        }
    }
    SendFrameEvent(tBFrameEvent::kMusicSet);
    return m_pMusic;
}

// Input has no null object: after a null library or a failed load m_pInput stays null, so users of
// it must test it. The service and the event appear just after a successful Init.
Brakko::BInput* Framework::LoadInput(const char* library) {
    GetEnvironment()->RemoveService("Input");
    if (m_pInput != nullptr) {
        m_pInput->Release();
        m_pInput = nullptr;
    }
    RetireLibrary(m_hInputLibrary);
    if (library == nullptr) {
        return nullptr;
    }
    m_pInput = Brakko::LoadPluginLibrary<Brakko::BInput>(library, m_hInputLibrary);
    if (m_pInput == nullptr) {
        return nullptr;
    }
    if (!m_pInput->Init(GetEnvironment(), m_hWnd)) {
        return LoadInput(nullptr);
    }
    GetEnvironment()->SetService("Input", m_pInput);
    SendFrameEvent(tBFrameEvent::kInputSet);
    return m_pInput;
}

// The listener receives the key alone, so the value is read back through GetUInt. It is stored
// even when no plugin is loaded, and other keys are ignored.
void Framework::OnRegistryChange(int /*code*/, const std::string& key) {
    if (key == "FX.Volume") {
        m_FXVolume = static_cast<int>(GetUInt("FX.Volume"));
        if (m_pSound != nullptr) {
            m_pSound->SetVolume(m_FXVolume, 1);
        }
    } else if (key == "Music.Volume") {
        m_MusicVolume = static_cast<int>(GetUInt("Music.Volume"));
        if (m_pMusic != nullptr) {
            m_pMusic->SetVolume(m_MusicVolume);
        }
    }
}

int32_t Framework::GetIntSetting(int32_t key) const {
    const auto found = m_IntSettings.find(key);
    // An absent key reads as 0, the same as a stored 0, and the lookup adds no entry.
    return found != m_IntSettings.end() ? found->second : 0;
}

void Framework::SetIntSetting(int32_t key, int32_t value) { m_IntSettings[key] = value; }

void Framework::RemoveIntSetting(int32_t key) { m_IntSettings.erase(key); }

// Volumes are reset along with the map, which LoadSettings relies on.
void Framework::ClearIntSettings() {
    m_IntSettings.clear();
    m_MusicVolume = kDefaultMusicVolume;
    m_FXVolume = kDefaultFXVolume;
}

// The masked id whether or not the text table lists it.
uint32_t Framework::GetDefaultLanguage() const {
    return plat::GetUserDefaultLangID() & kPrimaryLanguageMask;
}

// Stores nothing: it reports whether the language table has the id, and is false without a table.
bool Framework::SetLanguage(uint32_t id) const {
    return m_pLanguageProvider != nullptr && m_pLanguageProvider->HasKey(id);
}

uint32_t Framework::NextLanguage(uint32_t id) const {
    uint32_t index = 0;
    if (m_pLanguageProvider == nullptr || !FindLanguage(*m_pLanguageProvider, id, index)) {
        return id;
    }
    // The modulo wraps from the last key to the first: with three keys, index 2 gives 3 % 3 = 0. A
    // found id means the count is at least 1, so there is no division by zero. An unknown id comes
    // back unchanged.
    return m_pLanguageProvider->KeyAt((index + 1) % m_pLanguageProvider->KeyCount());
}

uint32_t Framework::PreviousLanguage(uint32_t id) const {
    uint32_t index = 0;
    if (m_pLanguageProvider == nullptr || !FindLanguage(*m_pLanguageProvider, id, index)) {
        return id;
    }
    const uint32_t count = m_pLanguageProvider->KeyCount();
    // Adding the count before subtracting keeps the unsigned value from wrapping: at index 0 of
    // three keys, (0 + 3 - 1) % 3 = 2, the last key.
    return m_pLanguageProvider->KeyAt((index + count - 1) % count);
}

std::wstring& Framework::DataSubFolder() {
    // One value is shared by the whole process. It is never deleted, so paths can still be built
    // while static objects are being destroyed.
    static auto* folder = new std::wstring;
    return *folder;
}

bool Framework::SetAssetProject(const char* project, const char* subFolder) {
    return SetAssetProject(project, ToWString(subFolder));
}

namespace {

// The shell folders are this system's folders, so the joins insert '/'.
std::wstring DataPath(bool perUser, const std::wstring& subPath) {
    const std::wstring separators = L"/\\";
    const std::wstring folder = ToWString(Brakko::GetShellFolder("AppData", perUser));
    // The result is the shell folder, then the shared sub folder, then subPath. The sub folder is
    // read at the time of the call, so paths built before SetAssetProject do not contain it.
    return AppendPathW(AppendPathW(folder, Framework::DataSubFolder(), separators), subPath,
                       separators);
}

} // namespace

std::string Framework::UserDataPath(const std::string& subPath) {
    return ToString(DataPath(true, ToWString(subPath)));
}

std::wstring Framework::UserDataPath(const std::wstring& subPath) {
    return DataPath(true, subPath);
}

std::string Framework::AllUsersDataPath(const std::string& subPath) {
    return ToString(DataPath(false, ToWString(subPath)));
}

std::wstring Framework::AllUsersDataPath(const std::wstring& subPath) {
    return DataPath(false, subPath);
}

bool Framework::SetAssetProject(const char* project, const std::wstring& subFolder) {
    // A null project is stored as an empty name, which LoadAssets takes to mean that there is
    // nothing to build.
    m_AssetProject = project != nullptr ? project : "";
    // This must be set before UserDataPath is called below, because that reads it to find the
    // folder to create. If creation fails, the new project name and sub folder remain stored.
    DataSubFolder() = subFolder;
    if (!subFolder.empty()) {
        const std::string folder = UserDataPath(std::string());
        if (!Brakko::CWinUtils::CreateSubDir(folder.c_str())) {
            LogErrorToViewer("Framework::SetAssetProject cannot create the data folder %s",
                             folder.c_str());
            return false;
        }
    }
    // Passing the name as an argument to "%s" keeps a percent sign in it from being read as a
    // format directive.
    return Brakko::Asset::BAssetLoader::Instance()->LoadAssetProject(
        AppPath("%s", m_AssetProject.c_str()));
}

bool Framework::LoadAssets() {
    // The loader is registered even when no project is set; the method then succeeds without
    // building any assets.
    GetEnvironment()->SetService("AssetLoader", Brakko::Asset::BAssetLoader::Instance());
    if (m_AssetProject.empty()) {
        return true;
    }
    Brakko::Asset::IAssetLoader* loader = Brakko::Asset::FindAssetLoader();
    if (loader == nullptr) {
        return false;
    }
    // Just the first textbase entry, index 0, is loaded, and this happens before the asset kinds
    // are built.
    if (loader->Count(Brakko::Asset::kTextbase) > 0) {
        IO::FileStream file(AppPath("%s", loader->Attribute(Brakko::Asset::kTextbase, 0, "File")),
                            1);
        m_Textbase.Load(file);
    }
    Brakko::Asset::BuildAssetKinds(*loader, m_Animations);
    return true;
}

void Framework::ReleaseAssets() {
    Brakko::Asset::IAssetLoader* loader = Brakko::Asset::FindAssetLoader();
    if (loader == nullptr) {
        return;
    }
    // The asset kinds are deleted while the loader is still registered and still holds its data.
    // The local pointer lets ReleaseAll run after the service has been withdrawn.
    Brakko::Asset::DeleteAssetKinds(*loader);
    GetEnvironment()->RemoveService("AssetLoader");
    loader->ReleaseAll();
    GetEnvironment()->RemoveService("AssetLoader");
}

std::string Framework::ParameterList(const char* table, const char* key) const {
    const LookupLines lines{"Framework::ParameterList", "Missing AssetLoader Service", true};
    const auto* values = Brakko::Asset::FindAsset<Brakko::Asset::BAssetValueList>(
        Brakko::Asset::kParameterTable, table, lines, Brakko::Asset::NotFound("ValueList", table));
    // A missing table or a null key gives an empty string.
    return values != nullptr && key != nullptr ? values->Lookup(key) : std::string();
}

std::string Framework::ValueList(const char* table, uint32_t index) const {
    const auto* values = FindValueTable("Framework::ValueList", table);
    return values != nullptr ? values->Value(index) : std::string();
}

uint32_t Framework::ValueListUInt(const char* table, uint32_t index) const {
    return StringToUInt(ValueList(table, index));
}

uint32_t Framework::ValueTableCount(const char* table) const {
    const auto* values = FindValueTable("Framework::ValueTableCount", table);
    // A missing table counts as zero entries, so a loop over the count simply does not run.
    return values != nullptr ? values->Count() : 0;
}

void Framework::SendFrameEvent(int32_t type, const std::string& text) {
    // The qualified name selects the producer for this event type; render events go through a
    // separate one.
    EventProducer<tBFrameEvent>::SendEvent(tBFrameEvent(type, text));
}

void Framework::SendRenderFrameEvent(int32_t type, const Point& position) {
    EventProducer<tRenderFrameEvent>::SendEvent(tRenderFrameEvent(type, 0, position));
}

// Clearing the caller's handle makes a second call harmless and keeps the module from being listed
// twice. Its code stays loaded after the interface is released, until FreeRetiredLibraries.
void Framework::RetireLibrary(plat::HMODULE& library) {
    if (library != nullptr) {
        m_RetiredLibraries.push_back(library);
        library = nullptr;
    }
}

void Framework::FreeRetiredLibraries() {
    for (const plat::HMODULE library : m_RetiredLibraries) {
        plat::FreeLibrary(library);
    }
    // Emptying the list prevents a later call from freeing the same handles again.
    m_RetiredLibraries.clear();
}

} // namespace VQ::Gamebase
