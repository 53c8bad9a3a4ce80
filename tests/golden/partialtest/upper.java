package com.acme;

import com.google.gson.*;
import com.google.gson.reflect.*;
import java.lang.*;
import java.lang.reflect.*;

public class PartialTest {
	public static void main(java.lang.String[] args) {
		char c = 0x6B;
		Gson gson = new GsonBuilder().registerTypeAdapter(Character.TYPE, new Serializer()).serializeNulls().serializeSpecialFloatingPointValues().create();
		System.out.println(gson.toJson(com.acme.Values.upper(c)));
	}
}

class Serializer implements JsonSerializer<Object> {
	public JsonElement serialize(Object obj, Type typeOfObject, JsonSerializationContext context) {
		if (obj == null) {
			return JsonNull.INSTANCE;
		}

		Class clazz;
		if (typeOfObject instanceof Class) {
			clazz = (Class<?>) typeOfObject;
		} else {
			clazz = obj.getClass();
		}
		if (clazz.equals(Boolean.TYPE) || clazz.equals(Boolean.class)) {
			return new JsonPrimitive(Boolean.class.cast(obj));
		} else if (clazz.equals(Character.TYPE) || clazz.equals(Character.class)) {
			return new JsonPrimitive(Character.class.cast(obj));
		} else if (clazz.equals(Number.class) || clazz.equals(Byte.TYPE) || clazz.equals(Byte.class) || clazz.equals(Short.TYPE) || clazz.equals(Short.class) || clazz.equals(Integer.TYPE) || clazz.equals(Integer.class) || clazz.equals(Long.TYPE) || clazz.equals(Long.class) || clazz.equals(Float.TYPE) || clazz.equals(Float.class) || clazz.equals(Double.TYPE) || clazz.equals(Double.class)) {
			return new JsonPrimitive(Number.class.cast(obj));
		} else if (clazz.equals(String.class)) {
			return new JsonPrimitive(String.class.cast(obj));
		} else if (clazz.isArray()) {
			JsonArray serializedArray = new JsonArray();
			for (int i = 0; i < Array.getLength(obj); i++) {
				Object arrayValue = Array.get(obj, i);
				if (arrayValue == null) {
					serializedArray.add(JsonNull.INSTANCE);
				} else {
					serializedArray.add(serialize(arrayValue, arrayValue.getClass(), context));
				}
			}

			return serializedArray;
		} else if (clazz.isEnum()) {
			Class<? extends Enum<?>> enumClazz = clazz;
			Enum[] enumConstants = enumClazz.getEnumConstants();
			for (Enum e : enumConstants) {
				if (e.equals(obj)) {
					return new JsonPrimitive(e.name());
				}
			}

			System.exit(1);
		}

		JsonObject serialized = new JsonObject();

		if (!clazz.equals(Object.class)) {
			Class superclazz = clazz.getSuperclass();
			if (superclazz != null && !superclazz.equals(Object.class)) {
				String superclassString = superclazz.toString().replaceFirst("class ", "@").replace('.', '/');
				serialized.add(superclassString, serialize(superclazz.cast(obj), superclazz, context));
			}
		}

		return serializeFields(obj, clazz.getDeclaredFields(), serialized.deepCopy(), context);
	}
	private JsonElement serializeFields(Object obj, Field[] fields, JsonObject serialized, JsonSerializationContext context) {
		for (Field f : fields) {
			Object fieldValue = new Object();
			try {
				fieldValue = f.get(obj);
			} catch (IllegalAccessException e) {
				System.exit(1);
			} catch (IllegalArgumentException e) {
				System.exit(1);
			} catch (NullPointerException e) {
				System.exit(1);
			} catch (ExceptionInInitializerError e) {
				System.exit(1);
			}

			if (fieldValue == null) {
				serialized.add(f.getName(), JsonNull.INSTANCE);
			} else {
				serialized.add(f.getName(), serialize(fieldValue, fieldValue.getClass(), context));
			}
		}

		return serialized;
	}
}
