// The normal look. Surfaces are lit by the one spotlight (a soft-edged cone
// with a range falloff) and by the baked light volumes of the level grid:
// with the "lighting quality" option the six ambient-cube volumes, sampled by
// the surface normal; without it (BAKELITE) the one per-cell volume. Emissive
// maps are multiplied by the countdown's modulator; the _SPEC techniques add
// a reflection of the environment map, the _LOCAL ones a tangent-space
// normal map.
//
// The game always defines ALBEDO; BAKELITE picks the lower lighting quality.
//
// The volumes cover the 33 x 33 cell grid of 16 units a cell: world x runs
// along u, world z along v, and only the middle of the three slices is lit.

// Per frame.
float3 myViewpointWorld;
float3 mySpotlightWorld;
float3 mySpotlightDirection;
float myLightRange;
float myLightCutoff;
float4 mySpotlightModulator;
float4 myEmitModulator;
texture myEnvironment;
texture3D myAmbientCubeXP;
texture3D myAmbientCubeXN;
texture3D myAmbientCubeYP;
texture3D myAmbientCubeYN;
texture3D myAmbientCubeZP;
texture3D myAmbientCubeZN;
texture3D myBakeLite;

// Per item.
float4x4 myWorld;
float4x4 myWorldViewProjection;
texture myAlbedo;
texture myLocal;
texture myEmit;
float myBlend;

sampler2D myAlbedoSampler = sampler_state {
    Texture = <myAlbedo>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};
// The soft-mesh atlases: point sampling keeps neighbouring pieces apart.
sampler2D myAlbedoPoint = sampler_state {
    Texture = <myAlbedo>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};
sampler2D myLocalSampler = sampler_state {
    Texture = <myLocal>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};
sampler2D myEmitSampler = sampler_state {
    Texture = <myEmit>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};
sampler2D myEnvironmentSampler = sampler_state {
    Texture = <myEnvironment>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Clamp;
};
sampler3D myCubeXP = sampler_state { Texture = <myAmbientCubeXP>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; AddressW = Clamp; };
sampler3D myCubeXN = sampler_state { Texture = <myAmbientCubeXN>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; AddressW = Clamp; };
sampler3D myCubeYP = sampler_state { Texture = <myAmbientCubeYP>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; AddressW = Clamp; };
sampler3D myCubeYN = sampler_state { Texture = <myAmbientCubeYN>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; AddressW = Clamp; };
sampler3D myCubeZP = sampler_state { Texture = <myAmbientCubeZP>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; AddressW = Clamp; };
sampler3D myCubeZN = sampler_state { Texture = <myAmbientCubeZN>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; AddressW = Clamp; };
sampler3D myBakeLiteSampler = sampler_state { Texture = <myBakeLite>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; AddressW = Clamp; };

varyings {
    vec3 vWorld;
    vec3 vNormal;
    vec3 vTangent;
    vec3 vBinormal;
    vec2 vUv;
    vec4 vColour;
}

vertex {
    void passOn(vec4 position, vec3 normal) {
        vWorld = (myWorld * position).xyz;
        vNormal = (myWorld * vec4(normal, 0.0)).xyz;
        vTangent = (myWorld * vec4(dwek_Tangent.xyz, 0.0)).xyz;
        vBinormal = (myWorld * vec4(dwek_Binormal.xyz, 0.0)).xyz;
        vUv = dwek_Texcoord.xy;
        vColour = dwek_Colour;
    }

    vec4 vsStatic() {
        vec4 position = vec4(dwek_Position.xyz, 1.0);
        passOn(position, dwek_Normal.xyz);
        return myWorldViewProjection * position;
    }

    // A beast between its two key frames.
    vec4 vsBlend() {
        vec4 position = vec4(mix(dwek_Position.xyz, dwek_Position1.xyz, myBlend), 1.0);
        passOn(position, mix(dwek_Normal.xyz, dwek_Normal1.xyz, myBlend));
        return myWorldViewProjection * position;
    }
}

pixel {
    // The side of a cell the grid is 33 cells of.
    const float GRID_EXTENT = 16.0 * 33.0;
    // Light that every surface gets, so unlit corridors are not pure black.
    const vec3 FLOOR_AMBIENT = vec3(0.045, 0.05, 0.06);
    // How strongly the baked volumes light a surface. The ambient cube
    // splits a light over the directions, so it is lifted more than the
    // per-cell volume, which gives every direction the whole light.
#ifdef BAKELITE
    const float VOLUME_GAIN = 1.0;
#else
    const float VOLUME_GAIN = 1.4;
#endif
    // How much of the environment a _SPEC surface reflects.
    const float REFLECTIVITY = 0.35;
    const float PI = 3.14159265;

    vec3 volumeCoord(vec3 world) {
        return vec3(world.x / GRID_EXTENT, world.z / GRID_EXTENT, 0.5);
    }

    // The light the baked volumes give a surface facing n.
    vec3 ambient(vec3 world, vec3 n) {
        vec3 c = volumeCoord(world);
#ifdef BAKELITE
        vec3 light = texture(myBakeLiteSampler, c).rgb;
#else
        vec3 w = n * n;
        vec3 light = w.x * (n.x >= 0.0 ? texture(myCubeXP, c).rgb : texture(myCubeXN, c).rgb) +
                     w.y * (n.y >= 0.0 ? texture(myCubeYP, c).rgb : texture(myCubeYN, c).rgb) +
                     w.z * (n.z >= 0.0 ? texture(myCubeZP, c).rgb : texture(myCubeZN, c).rgb);
#endif
        return FLOOR_AMBIENT + VOLUME_GAIN * light;
    }

    // The spotlight's reach at a point, without the surface's facing: the
    // cone, fading in from the cutoff over the outer part of the cone and a
    // little hotter at its centre, times the range falloff.
    float spotReach(vec3 world) {
        vec3 toPoint = world - mySpotlightWorld;
        float distance = length(toPoint);
        vec3 direction = distance > 0.0001 ? toPoint / distance : vec3(0.0, 0.0, 1.0);
        float cosine = dot(direction, normalize(mySpotlightDirection + vec3(0.0, 0.0, 1e-6)));
        float rim = mix(myLightCutoff, 1.0, 0.3);
        float cone = rim > myLightCutoff ? smoothstep(myLightCutoff, rim, cosine) : step(myLightCutoff, cosine);
        cone = myLightCutoff <= -0.999 ? 1.0 : cone * (0.8 + 0.2 * smoothstep(rim, 1.0, cosine));
        float r = clamp(distance / max(myLightRange, 0.0001), 0.0, 1.0);
        float falloff = 1.0 - smoothstep(0.3, 1.0, r);
        return cone * falloff;
    }

    vec3 toLight(vec3 world) {
        vec3 l = mySpotlightWorld - world;
        float d = length(l);
        return d > 0.0001 ? l / d : vec3(0.0, 1.0, 0.0);
    }

    vec3 surfaceNormal(bool local) {
        vec3 n = normalize(vNormal + vec3(0.0, 1e-6, 0.0));
        if (local) {
            vec3 t = texture(myLocalSampler, vUv).rgb * 2.0 - 1.0;
            vec3 bumped = vTangent * t.x + vBinormal * t.y + n * t.z;
            n = length(bumped) > 0.0001 ? normalize(bumped) : n;
        }
        return n;
    }

    // The environment seen in the mirror direction, as a latitude-longitude
    // picture: v 0 straight up, v 1 straight down.
    vec3 reflection(vec3 world, vec3 n) {
        vec3 view = normalize(world - myViewpointWorld + vec3(0.0, 0.0, 1e-6));
        vec3 r = reflect(view, n);
        vec2 uv = vec2(atan(r.z, r.x) / (2.0 * PI) + 0.5, acos(clamp(r.y, -1.0, 1.0)) / PI);
        float facing = 1.0 - max(dot(-view, n), 0.0);
        float fresnel = 0.35 + 0.65 * facing * facing * facing;
        return texture(myEnvironmentSampler, uv).rgb * REFLECTIVITY * fresnel;
    }

    // One lit surface. spot: the spotlight shines on it; albedo: its colour
    // map (grey without); local: its normal map; emit: its glow map; spec:
    // the environment reflection.
    vec4 shade(bool spot, bool albedo, bool local, bool emit, bool spec) {
        vec4 base = albedo ? texture(myAlbedoSampler, vUv) : vec4(0.6, 0.6, 0.6, 1.0);
        vec3 n = surfaceNormal(local);
        vec3 lightAmbient = ambient(vWorld, n);
        vec3 lightSpot = vec3(0.0);
        vec3 highlight = vec3(0.0);
        if (spot) {
            vec3 l = toLight(vWorld);
            float reach = spotReach(vWorld);
            float diffuse = max(dot(n, l), 0.0);
            lightSpot = mySpotlightModulator.rgb * (reach * diffuse);
            // A small highlight from the lamp itself.
            vec3 v = normalize(myViewpointWorld - vWorld + vec3(0.0, 1e-6, 0.0));
            vec3 h = normalize(l + v);
            highlight = mySpotlightModulator.rgb * (reach * pow(max(dot(n, h), 0.0), 24.0) * (diffuse > 0.0 ? 0.25 : 0.0));
        }
        vec3 colour = base.rgb * (lightAmbient + lightSpot) + highlight;
        if (spec) {
            // Reflections are only visible where there is light to see them by.
            float seen = clamp(dot(lightAmbient + lightSpot, vec3(0.333)) * 1.5, 0.0, 1.0);
            colour += reflection(vWorld, n) * seen;
        }
        if (emit) {
            colour += texture(myEmitSampler, vUv).rgb * myEmitModulator.rgb;
        }
        return vec4(colour, base.a);
    }

    // A particle lit without a facing: smoke and gibs take the light of the
    // lamp and of the cell they are in.
    vec3 particleLight() {
        vec3 light = ambient(vWorld, vec3(0.0, 1.0, 0.0)) + vec3(0.05);
        return light + mySpotlightModulator.rgb * spotReach(vWorld);
    }

    vec4 psAlbedoLocalEmitSpec() { return shade(true, true, true, true, true); }
    vec4 psAlbedoLocalEmit() { return shade(true, true, true, true, false); }
    vec4 psAlbedoLocalSpec() { return shade(true, true, true, false, true); }
    vec4 psAlbedoLocal() { return shade(true, true, true, false, false); }
    vec4 psAlbedoEmitSpec() { return shade(true, true, false, true, true); }
    vec4 psAlbedoEmit() { return shade(true, true, false, true, false); }
    vec4 psAlbedoSpec() { return shade(true, true, false, false, true); }
    vec4 psAlbedo() { return shade(true, true, false, false, false); }
    vec4 psSpotSpec() { return shade(true, false, false, false, true); }
    vec4 psSpot() { return shade(true, false, false, false, false); }

    vec4 psAmbientAlbedoLocalEmitSpec() { return shade(false, true, true, true, true); }
    vec4 psAmbientAlbedoLocalEmit() { return shade(false, true, true, true, false); }
    vec4 psAmbientAlbedoLocalSpec() { return shade(false, true, true, false, true); }
    vec4 psAmbientAlbedoLocal() { return shade(false, true, true, false, false); }
    vec4 psAmbientAlbedoEmitSpec() { return shade(false, true, false, true, true); }
    vec4 psAmbientAlbedoEmit() { return shade(false, true, false, true, false); }
    vec4 psAmbientAlbedoSpec() { return shade(false, true, false, false, true); }
    vec4 psAmbientAlbedo() { return shade(false, true, false, false, false); }
    vec4 psAmbientSpec() { return shade(false, false, false, false, true); }
    vec4 psAmbient() { return shade(false, false, false, false, false); }

    // Gibs: lit, point-sampled, cut out where the atlas is transparent.
    vec4 psAlphaTest() {
        vec4 base = texture(myAlbedoPoint, vUv);
        return vec4(base.rgb * particleLight(), base.a);
    }

    // Smoke: the atlas tinted by the vertex colour, lit, blended by alpha.
    vec4 psColorFilter() {
        vec4 base = texture(myAlbedoSampler, vUv) * vColour;
        return vec4(base.rgb * particleLight(), base.a);
    }

    // Weapon marks: taken away from what is behind, by alpha.
    vec4 psSubColorFilter() { return texture(myAlbedoSampler, vUv) * vColour; }

    // Blood decals: the map itself taken away.
    vec4 psSubFilter() { return texture(myAlbedoSampler, vUv); }

    // Glows, tracers and the visor: added, tinted by the vertex colour.
    vec4 psAddFilter() {
        vec4 c = texture(myAlbedoSampler, vUv) * vColour;
        return vec4(c.rgb, 1.0);
    }

    // World texts: added, with the atlas's and the vertex's alpha as weight.
    vec4 psAddColorFilter() {
        vec4 c = texture(myAlbedoSampler, vUv) * vColour;
        return vec4(c.rgb * c.a, 1.0);
    }

    // Door panels: a lit surface with point-sampled screens that glow.
    vec4 psEmitSpecPoint() {
        vec4 base = texture(myAlbedoPoint, vUv);
        vec3 n = surfaceNormal(false);
        vec3 lightAmbient = ambient(vWorld, n);
        vec3 lightSpot = mySpotlightModulator.rgb * (spotReach(vWorld) * max(dot(n, toLight(vWorld)), 0.0));
        vec3 colour = base.rgb * (lightAmbient + lightSpot);
        float seen = clamp(dot(lightAmbient + lightSpot, vec3(0.333)) * 1.5, 0.0, 1.0);
        colour += reflection(vWorld, n) * seen;
        colour += texture(myEmitSampler, vUv).rgb * myEmitModulator.rgb;
        return vec4(colour, base.a);
    }
}

// Opaque surfaces.
technique TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT_SPEC { pass { VertexShader = vsStatic; PixelShader = psAlbedoLocalEmitSpec; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT { pass { VertexShader = vsStatic; PixelShader = psAlbedoLocalEmit; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique TL_SPOTLIGHT_ALBEDO_LOCAL_SPEC { pass { VertexShader = vsStatic; PixelShader = psAlbedoLocalSpec; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique TL_SPOTLIGHT_ALBEDO_LOCAL { pass { VertexShader = vsStatic; PixelShader = psAlbedoLocal; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique TL_SPOTLIGHT_ALBEDO_EMIT_SPEC { pass { VertexShader = vsStatic; PixelShader = psAlbedoEmitSpec; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique TL_SPOTLIGHT_ALBEDO_EMIT { pass { VertexShader = vsStatic; PixelShader = psAlbedoEmit; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique TL_SPOTLIGHT_ALBEDO_SPEC { pass { VertexShader = vsStatic; PixelShader = psAlbedoSpec; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique TL_SPOTLIGHT_ALBEDO { pass { VertexShader = vsStatic; PixelShader = psAlbedo; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _T_SPOTLIGHT_SPEC { pass { VertexShader = vsStatic; PixelShader = psSpotSpec; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _T_SPOTLIGHT { pass { VertexShader = vsStatic; PixelShader = psSpot; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }

// The same without the spotlight.
technique _T_ALBEDO_LOCAL_EMIT_SPEC { pass { VertexShader = vsStatic; PixelShader = psAmbientAlbedoLocalEmitSpec; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _T_ALBEDO_LOCAL_EMIT { pass { VertexShader = vsStatic; PixelShader = psAmbientAlbedoLocalEmit; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _T_ALBEDO_LOCAL_SPEC { pass { VertexShader = vsStatic; PixelShader = psAmbientAlbedoLocalSpec; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _T_ALBEDO_LOCAL { pass { VertexShader = vsStatic; PixelShader = psAmbientAlbedoLocal; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _T_ALBEDO_EMIT_SPEC { pass { VertexShader = vsStatic; PixelShader = psAmbientAlbedoEmitSpec; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _T_ALBEDO_EMIT { pass { VertexShader = vsStatic; PixelShader = psAmbientAlbedoEmit; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _T_ALBEDO_SPEC { pass { VertexShader = vsStatic; PixelShader = psAmbientAlbedoSpec; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _ALBEDO { pass { VertexShader = vsStatic; PixelShader = psAmbientAlbedo; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _T_SPEC { pass { VertexShader = vsStatic; PixelShader = psAmbientSpec; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _T_AMBIENT { pass { VertexShader = vsStatic; PixelShader = psAmbient; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }

// Beasts.
technique TL_BLENDMESH_SPOTLIGHT_SPEC { pass { VertexShader = vsBlend; PixelShader = psAlbedoSpec; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique TL_BLENDMESH_SPOTLIGHT { pass { VertexShader = vsBlend; PixelShader = psAlbedo; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _T_BLENDMESH_SPEC { pass { VertexShader = vsBlend; PixelShader = psAmbientAlbedoSpec; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }
technique _T_BLENDMESH { pass { VertexShader = vsBlend; PixelShader = psAmbientAlbedo; ZEnable = true; ZWriteEnable = true; AlphaBlendEnable = false; } }

// Soft meshes and filters.
technique TL_SPOTLIGHT_ALBEDO_ALPHA_TEST_POINT {
    pass {
        VertexShader = vsStatic;
        PixelShader = psAlphaTest;
        ZEnable = true;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        AlphaTestEnable = true;
        AlphaFunc = GreaterEqual;
        AlphaRef = 127;
        CullMode = None;
    }
}
technique TL_SPOTLIGHT_ALBEDO_COLOR_FILTER {
    pass {
        VertexShader = vsStatic;
        PixelShader = psColorFilter;
        ZEnable = true;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        BlendOp = Add;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = None;
    }
}
technique SUB_COLOR_FILTER {
    pass {
        VertexShader = vsStatic;
        PixelShader = psSubColorFilter;
        ZEnable = true;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        BlendOp = RevSubtract;
        SrcBlend = SrcAlpha;
        DestBlend = One;
        CullMode = None;
    }
}
technique SUB_FILTER {
    pass {
        VertexShader = vsStatic;
        PixelShader = psSubFilter;
        ZEnable = true;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        BlendOp = RevSubtract;
        SrcBlend = One;
        DestBlend = One;
        CullMode = None;
    }
}
technique X_ADD_FILTER {
    pass {
        VertexShader = vsStatic;
        PixelShader = psAddFilter;
        ZEnable = true;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        BlendOp = Add;
        SrcBlend = One;
        DestBlend = One;
        CullMode = None;
    }
}
technique ADD_COLOR_FILTER {
    pass {
        VertexShader = vsStatic;
        PixelShader = psAddColorFilter;
        ZEnable = true;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        BlendOp = Add;
        SrcBlend = One;
        DestBlend = One;
        CullMode = None;
    }
}
technique TL_SPOTLIGHT_ALBEDO_EMIT_SPEC_POINT {
    pass {
        VertexShader = vsStatic;
        PixelShader = psEmitSpecPoint;
        ZEnable = true;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
    }
}
