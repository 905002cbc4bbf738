#pragma once

// What the application frame holds beneath its window and loop: the
// producer of frame events, the render-frame producer with the main window,
// the frame's settings (registered as "GlobalRegistry"), the command line,
// the integer settings and the settings record, the input, sound and music
// plug-ins with the two volumes, the languages of the text table, and the
// asset set-up with its value-table lookups.

#include "foundation/Database.h"
#include "foundation/EventProducer.h"
#include "foundation/LocalRegistry.h"
#include "foundation/RenderFrameEvent.h"
#include "frame/BAsset.h"
#include "frame/BInput.h"
#include "frame/BMusic.h"
#include "frame/BSound.h"
#include "frame/tBFrameEvent.h"
#include "platform/types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VQ::IO {
struct IIOStream;
}

namespace VQ::Gamebase {

class Framework : public EventProducer<tBFrameEvent>, public IRenderFrame, public LocalRegistry {
public:
    Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;
    // Frees the libraries released meanwhile.
    ~Framework() override;

    // Chunk 0xF100: the integer settings in key order and the two volumes.
    virtual bool SaveSettings(VQ::IO::IIOStream& stream);
    // Clears the integer settings and resets the volumes first; false for a
    // missing, foreign or malformed chunk. The plug-ins are not told.
    virtual bool LoadSettings(VQ::IO::IIOStream& stream);
    // Replaces the renderer by the plug-in of the library.
    virtual bool SetRenderer(const char* library) = 0;
    // Loads the sound, music and input libraries that "brakko.cfg" names.
    virtual void ReadConfig();
    // Releases the sound, music and input plug-ins, silent ones included.
    virtual void ReleaseServices();

    // The process's command line, split into the argument list.
    void ParseCommandLine();
    // Blanks separate; a double-quoted part joins the argument before it and
    // always ends one, even an empty one; an unclosed quote takes the rest.
    static std::vector<std::string> SplitCommandLine(const std::string& text);
    // An argument "-<name>" or "/<name>", case-sensitive.
    bool HasSwitch(const std::string& name) const;

    // Holds the plug-in of the library under "Sound", or with a null path
    // (and whenever that fails) the silent sound, unregistered; both send
    // frame event 2. Null unless a plug-in was installed.
    Brakko::BSound* LoadSound(const char* library);
    // Registers the plug-in of the library as "Music" and sends frame event
    // 9, also when the library gave none; a null path or a failed Init holds
    // the silent music without an event.
    Brakko::BMusic* LoadMusic(const char* library);
    Brakko::BSound* GetSound() const { return m_pSound; }
    Brakko::BMusic* GetMusic() const { return m_pMusic; }

    // Releases the held input plug-in, then loads, initialises and
    // registers the one of the library as "Input" and sends frame event 3.
    // Null (and no event) for a null path, a library that does not load,
    // has no interface or whose Init fails.
    Brakko::BInput* LoadInput(const char* library);
    Brakko::BInput* GetInput() const { return m_pInput; }

    const std::vector<std::string>& GetArguments() const { return m_Arguments; }
    const std::string& GetCommandLine() const { return m_CommandLine; }

    // "FX.Volume" and "Music.Volume" go to the plug-ins.
    void OnRegistryChange(int code, const std::string& key);
    int GetFXVolume() const { return m_FXVolume; }
    int GetMusicVolume() const { return m_MusicVolume; }

    // 0 for a missing key.
    int32_t GetIntSetting(int32_t key) const;
    void SetIntSetting(int32_t key, int32_t value);
    void RemoveIntSetting(int32_t key);
    // Also puts the volumes back to music 80 and FX 100.
    void ClearIntSettings();
    const std::map<int32_t, int32_t>& GetIntSettings() const { return m_IntSettings; }

    // The user's primary language.
    uint32_t GetDefaultLanguage() const;
    // Whether the text table holds the language; changes nothing.
    bool SetLanguage(uint32_t id) const;
    // The text table's language after or before the given one, wrapping
    // round; the id itself when the table or the id is missing.
    uint32_t NextLanguage(uint32_t id) const;
    uint32_t PreviousLanguage(uint32_t id) const;
    VQ::Database::Table* GetLanguageProvider() const { return m_pLanguageProvider; }

    // Names the project the asset set-up loads and loads it now on the
    // asset loader. The data sub-folder is kept for the user data paths.
    bool SetAssetProject(const char* project, const char* subFolder);
    bool SetAssetProject(const char* project, const std::wstring& subFolder);
    const std::string& GetAssetProject() const { return m_AssetProject; }
    // The data sub-folder SetAssetProject named; empty until then.
    static std::wstring& DataSubFolder();
    // The sub-path inside the data sub-folder of the user's "AppData" shell
    // folder; the all-users twin uses the common one.
    static std::string UserDataPath(const std::string& subPath);
    static std::wstring UserDataPath(const std::wstring& subPath);
    static std::string AllUsersDataPath(const std::string& subPath);
    static std::wstring AllUsersDataPath(const std::wstring& subPath);

    // Registers the asset loader as "AssetLoader"; with a project, loads
    // its text database and builds its asset objects.
    bool LoadAssets();
    // Deletes the built asset objects and lets the loader forget the
    // project; the animation list stays.
    void ReleaseAssets();
    // "" for an unknown table, key or index.
    std::string ParameterList(const char* table, const char* key) const;
    std::string ValueList(const char* table, uint32_t index) const;
    uint32_t ValueListUInt(const char* table, uint32_t index) const;
    uint32_t ValueTableCount(const char* table) const;

    VQ::Database::Database& GetTextbase() { return m_Textbase; }
    Brakko::Asset::AnimationList& GetAnimations() { return m_Animations; }

    EventProducer<tBFrameEvent>& FrameEvents() { return *this; }
    EventProducer<tRenderFrameEvent>& RenderFrameEvents() { return *this; }
    void SendFrameEvent(int32_t type, const std::string& text = std::string());
    void SendRenderFrameEvent(int32_t type, const Point& position);

protected:
    // A released plug-in's library stays mapped until FreeRetiredLibraries:
    // GUI fonts and game data may still point into it.
    void RetireLibrary(plat::HMODULE& library);
    void FreeRetiredLibraries();

    std::map<int32_t, int32_t> m_IntSettings;
    plat::HMODULE m_hSoundLibrary = nullptr;
    plat::HMODULE m_hInputLibrary = nullptr;
    plat::HMODULE m_hMusicLibrary = nullptr;
    std::string m_SoundLibraryName;
    std::string m_MusicLibraryName;
    std::string m_InputLibraryName;
    std::string m_CommandLine;
    std::vector<std::string> m_Arguments;
    plat::HMODULE m_hRendererLibrary = nullptr;
    Brakko::BSound* m_pSound = nullptr;
    Brakko::BMusic* m_pMusic = nullptr;
    Brakko::BInput* m_pInput = nullptr;
    VQ::Database::Table* m_pLanguageProvider = nullptr;
    std::string m_AssetProject;
    int m_MusicVolume = 80;
    int m_FXVolume = 100;
    VQ::Database::Database m_Textbase;
    Brakko::Asset::AnimationList m_Animations;

private:
    std::vector<plat::HMODULE> m_RetiredLibraries;
};

} // namespace VQ::Gamebase
