// The pup's four pictures, our own art: small SVG drawings in the scene's greys, rendered once per
// process at their native sizes (sad 205 x 256, happy 195 x 256, excited 182 x 256, playful
// 281 x 256) and kept in juce::ImageCache. The playful pup is drawn in a play bow facing left
// (towards its bowl); the scene mirrors it when the pup walks right.

#include "uikit/mascot/Pup.h"

namespace qv::mascot
{
namespace
{
// Outline, patches, fur and the white of muzzle and glints.
#define PUP_STYLE "stroke='#1f1f1f' stroke-width='6' stroke-linejoin='round' stroke-linecap='round'"

// The raw string closes around PUP_STYLE because the preprocessor expands no macro inside a
// literal; the adjacent pieces then join into one string. Shapes inherit the group's dark outline
// unless they set their own stroke, and later shapes paint over earlier ones. The tail shows both
// rules: the same curve is stroked 14 wide in the outline colour, then 6 wide in fur grey, which
// leaves a dark edge of (14 - 6) / 2 = 4 units on each side. Swapping the two lines would hide the
// fur.
const char* const sadSvg = R"SVG(<svg xmlns='http://www.w3.org/2000/svg' width='205' height='256' viewBox='0 0 205 256'>
<g )SVG" PUP_STYLE R"SVG(>
<path d='M148 238 C172 250 190 246 198 230' fill='none' stroke-width='14'/>
<path d='M148 238 C172 250 190 246 198 230' fill='none' stroke='#eeeeee' stroke-width='6'/>
<path d='M52 252 C44 206 60 170 102 166 C144 170 160 206 152 252 Z' fill='#eeeeee'/>
<ellipse cx='102' cy='220' rx='24' ry='28' fill='#ffffff' stroke='none'/>
<path d='M86 204 Q84 228 84 242' fill='none' stroke-width='5'/>
<path d='M118 204 Q120 228 120 242' fill='none' stroke-width='5'/>
<ellipse cx='80' cy='247' rx='17' ry='8' fill='#eeeeee'/>
<ellipse cx='124' cy='247' rx='17' ry='8' fill='#eeeeee'/>
<ellipse cx='102' cy='112' rx='64' ry='56' fill='#eeeeee'/>
<ellipse cx='130' cy='106' rx='20' ry='17' fill='#6e6e6e' stroke='none'/>
<path d='M46 78 C20 88 14 150 28 180 C42 190 56 152 60 110 Z' fill='#6e6e6e'/>
<path d='M158 78 C184 88 190 150 176 180 C162 190 148 152 144 110 Z' fill='#6e6e6e'/>
<path d='M64 98 L88 88' fill='none' stroke-width='5'/>
<path d='M140 98 L116 88' fill='none' stroke-width='5'/>
<path d='M64 110 Q77 102 90 110' fill='none' stroke-width='4'/>
<path d='M114 110 Q127 102 140 110' fill='none' stroke-width='4'/>
<circle cx='77' cy='114' r='7' fill='#1f1f1f' stroke='none'/>
<circle cx='127' cy='114' r='7' fill='#1f1f1f' stroke='none'/>
<ellipse cx='102' cy='142' rx='30' ry='22' fill='#ffffff' stroke-width='4'/>
<path d='M89 128 Q102 120 115 128 Q109 140 102 141 Q95 140 89 128 Z' fill='#1f1f1f'/>
<path d='M86 158 Q102 148 118 158' fill='none' stroke-width='4'/>
</g></svg>)SVG";

// The size stands in width, height and viewBox here and again in the entry of arts below, so a
// change of size has to touch them all. The small white glints must follow the eyes they sit on:
// each is shifted 3 units right and 3 up from its eye's centre, as from (72, 92) to (75, 89).
const char* const happySvg = R"SVG(<svg xmlns='http://www.w3.org/2000/svg' width='195' height='256' viewBox='0 0 195 256'>
<g )SVG" PUP_STYLE R"SVG(>
<path d='M140 226 C172 216 184 186 172 160' fill='none' stroke-width='14'/>
<path d='M140 226 C172 216 184 186 172 160' fill='none' stroke='#eeeeee' stroke-width='6'/>
<path d='M48 252 C40 200 55 164 97 160 C139 164 154 200 146 252 Z' fill='#eeeeee'/>
<ellipse cx='97' cy='214' rx='24' ry='30' fill='#ffffff' stroke='none'/>
<path d='M82 200 Q80 226 80 240' fill='none' stroke-width='5'/>
<path d='M112 200 Q114 226 114 240' fill='none' stroke-width='5'/>
<ellipse cx='76' cy='247' rx='17' ry='8' fill='#eeeeee'/>
<ellipse cx='118' cy='247' rx='17' ry='8' fill='#eeeeee'/>
<ellipse cx='97' cy='100' rx='64' ry='58' fill='#eeeeee'/>
<ellipse cx='124' cy='90' rx='21' ry='19' fill='#6e6e6e' stroke='none'/>
<path d='M42 60 C18 64 8 110 22 140 C34 150 48 128 52 102 Z' fill='#6e6e6e'/>
<path d='M152 60 C176 64 186 110 172 140 C160 150 146 128 142 102 Z' fill='#6e6e6e'/>
<circle cx='72' cy='92' r='9' fill='#1f1f1f' stroke='none'/>
<circle cx='122' cy='92' r='9' fill='#1f1f1f' stroke='none'/>
<circle cx='75' cy='89' r='3' fill='#ffffff' stroke='none'/>
<circle cx='125' cy='89' r='3' fill='#ffffff' stroke='none'/>
<ellipse cx='97' cy='128' rx='32' ry='24' fill='#ffffff' stroke-width='4'/>
<path d='M84 114 Q97 106 110 114 Q104 126 97 127 Q90 126 84 114 Z' fill='#1f1f1f'/>
<path d='M90 139 Q97 158 104 139 Z' fill='#6e6e6e' stroke-width='3'/>
<path d='M97 127 L97 135 M80 133 Q88 143 97 135 Q106 143 114 133' fill='none' stroke-width='4'/>
</g></svg>)SVG";

// The ears come before the head here, so the head's ellipse covers their lower ends; in the sad
// and happy pictures they come after it and hang over its sides. The open mouth is a dark shape
// with a lighter one painted inside it, so that pair has to keep its order too.
const char* const excitedSvg = R"SVG(<svg xmlns='http://www.w3.org/2000/svg' width='182' height='256' viewBox='0 0 182 256'>
<g )SVG" PUP_STYLE R"SVG(>
<path d='M134 222 C168 206 176 172 160 146' fill='none' stroke-width='14'/>
<path d='M134 222 C168 206 176 172 160 146' fill='none' stroke='#eeeeee' stroke-width='6'/>
<path d='M46 252 C38 204 52 166 91 162 C130 166 144 204 136 252 Z' fill='#eeeeee'/>
<ellipse cx='91' cy='216' rx='22' ry='28' fill='#ffffff' stroke='none'/>
<path d='M58 204 Q52 188 64 182 Q76 180 78 194' fill='#eeeeee'/>
<path d='M124 204 Q130 188 118 182 Q106 180 104 194' fill='#eeeeee'/>
<path d='M72 228 L70 246 M110 228 L112 246' fill='none' stroke-width='5'/>
<ellipse cx='70' cy='248' rx='15' ry='7' fill='#eeeeee'/>
<ellipse cx='112' cy='248' rx='15' ry='7' fill='#eeeeee'/>
<path d='M40 84 C28 44 38 14 56 8 C68 30 68 58 64 76 Z' fill='#6e6e6e'/>
<path d='M142 84 C154 44 144 14 126 8 C114 30 114 58 118 76 Z' fill='#6e6e6e'/>
<ellipse cx='91' cy='106' rx='60' ry='56' fill='#eeeeee'/>
<ellipse cx='64' cy='96' rx='20' ry='18' fill='#6e6e6e' stroke='none'/>
<circle cx='66' cy='96' r='11' fill='#1f1f1f' stroke='none'/>
<circle cx='116' cy='96' r='11' fill='#1f1f1f' stroke='none'/>
<circle cx='70' cy='92' r='4' fill='#ffffff' stroke='none'/>
<circle cx='120' cy='92' r='4' fill='#ffffff' stroke='none'/>
<ellipse cx='91' cy='136' rx='30' ry='24' fill='#ffffff' stroke-width='4'/>
<path d='M79 120 Q91 113 103 120 Q98 131 91 132 Q84 131 79 120 Z' fill='#1f1f1f'/>
<path d='M70 140 Q91 182 112 140 Q91 150 70 140 Z' fill='#1f1f1f' stroke-width='4'/>
<path d='M80 156 Q91 176 102 156 Q91 162 80 156 Z' fill='#b3b3b3' stroke='none'/>
</g></svg>)SVG";

// The two darker legs come before the body and the two lighter ones after it, which puts one pair
// behind and one in front. drawPicture in Scene.cpp holds fractions of this picture's size for the
// mouth, the pivot and the paw line. In this drawing's own coordinates, 0.267 x 281 is about 75
// and 256 - 0.258 x 256 is about 190, a point in the mouth. Redrawing the head or paws elsewhere
// means changing those fractions as well.
const char* const playfulSvg = R"SVG(<svg xmlns='http://www.w3.org/2000/svg' width='281' height='256' viewBox='0 0 281 256'>
<g )SVG" PUP_STYLE R"SVG(>
<path d='M236 124 C258 100 264 70 252 44' fill='none' stroke-width='14'/>
<path d='M236 124 C258 100 264 70 252 44' fill='none' stroke='#eeeeee' stroke-width='6'/>
<path d='M184 196 L176 246 Q174 252 184 252 L204 252 Q210 246 200 240 L210 184 Z' fill='#6e6e6e'/>
<path d='M124 206 L74 236 Q62 244 70 252 L112 252 Q120 246 112 240 L148 218 Z' fill='#6e6e6e'/>
<path d='M110 194 C140 150 170 112 214 106 C246 102 254 142 242 176 C234 200 208 206 184 202 C164 198 142 208 122 218 Z' fill='#eeeeee'/>
<ellipse cx='204' cy='132' rx='22' ry='15' fill='#6e6e6e' stroke='none'/>
<path d='M206 190 L202 246 Q200 252 210 252 L232 252 Q238 246 228 240 L236 176 Z' fill='#eeeeee'/>
<path d='M136 200 L62 234 Q50 242 58 252 L104 252 Q112 246 104 240 L158 214 Z' fill='#eeeeee'/>
<ellipse cx='108' cy='152' rx='48' ry='42' fill='#eeeeee'/>
<ellipse cx='68' cy='174' rx='34' ry='20' fill='#ffffff' stroke-width='4'/>
<path d='M116 114 C144 106 154 142 142 172 C130 180 118 152 110 132 Z' fill='#6e6e6e'/>
<circle cx='90' cy='142' r='8' fill='#1f1f1f' stroke='none'/>
<circle cx='87' cy='139' r='3' fill='#ffffff' stroke='none'/>
<ellipse cx='38' cy='168' rx='9' ry='7' fill='#1f1f1f' stroke='none'/>
<path d='M60 188 Q64 208 74 204 Q80 196 74 188 Z' fill='#6e6e6e' stroke-width='3'/>
<path d='M42 182 Q58 192 80 186' fill='none' stroke-width='4'/>
</g></svg>)SVG";

#undef PUP_STYLE

// One row of the picture table: the lookup name, the SVG source and the pixel size of the image
// that render makes from it.
struct Art
{
    const char* name;
    const char* svg;
    int width, height;
};

// The names must equal those in faceNames, since Pup::loadFaces looks the pictures up by them; a
// name that differs would leave that face empty and keep the whole pup from being drawn. The index
// of a row also goes into its cache key.
const Art arts[] = {
    { "pup_sad_png", sadSvg, 205, 256 },
    { "pup_happy_png", happySvg, 195, 256 },
    { "pup_excited_png", excitedSvg, 182, 256 },
    { "pup_playful_png", playfulSvg, 281, 256 },
};

// Turns one row into a bitmap by way of XML and a drawable. Either step can yield null, and the
// result is then an invalid image, which the caller passes on.
juce::Image render (const Art& art)
{
    const auto xml = juce::parseXML (juce::String (art.svg));
    if (xml == nullptr)
        return {};
    const auto drawable = juce::Drawable::createFromSVG (*xml);
    if (drawable == nullptr)
        return {};
    // The last argument clears the bitmap to transparent, so the area around the pup lets the
    // scene behind it show through.
    juce::Image image (juce::Image::ARGB, art.width, art.height, true);
    juce::Graphics g (image);
    // stretchToFit scales the two axes independently to fill the whole rectangle, so the
    // proportions depend on the sizes in the table.
    drawable->drawWithin (g, juce::Rectangle<float> (0.0f, 0.0f, (float) art.width, (float) art.height),
                          juce::RectanglePlacement::stretchToFit, 1.0f);
    return image;
}
} // namespace

// Finds the row by its exact name, asks the cache for its bitmap and renders only on a miss.
// ImageCache may release a picture that nobody else holds, in which case the next call renders it
// again under the same key.
juce::Image facePicture (const juce::String& name)
{
    for (size_t i = 0; i < std::size (arts); ++i)
    {
        const auto& art = arts[i];
        if (name != art.name)
            continue;
        // Keyed by a fixed code per picture, so every pup and face button shares one copy.
        const juce::int64 key = 0x5075704661636500LL + (juce::int64) i;
        auto image = juce::ImageCache::getFromHashCode (key);
        if (! image.isValid())
        {
            image = render (art);
            // A failed render is not stored, so the next call for that name tries again.
            if (image.isValid())
                juce::ImageCache::addImageToCache (image, key);
        }
        // juce::Image is a reference-counted handle, so callers share these pixels. Drawing into
        // the returned image would change the picture for every other holder.
        return image;
    }
    return {};
}
} // namespace qv::mascot
