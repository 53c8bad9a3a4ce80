package com.example;

import org.junit.*;
import static org.junit.Assert.*;
import static org.mockito.Mockito.*;

public class InventoryJUnit4Test {
	@Test
	public void total1() {
		Inventory i = new Inventory();
		Store s = mock(Store.class);
		when(s.get(anyInt())).thenReturn(10, 20, 30);
		int expected = 60;
		int actual = i.total(s);

		assertEquals(expected, actual);

		verify(s, times(3)).get(anyInt());
	}

	@Test
	public void nameLength1() {
		Inventory i = new Inventory();
		Store s = mock(Store.class);
		when(s.name(anyInt())).thenReturn("ab", null);
		int expected = 2;
		int actual = i.nameLength(s);

		assertEquals(expected, actual);

		verify(s, times(2)).name(anyInt());
	}

	@Test
	public void lookup1() {
		Inventory i = new Inventory();
		Store s = mock(Store.class);
		when(s.label(isNull())).thenReturn("x");
		when(s.label(anyString())).thenReturn("y");
		String expected = "xy";
		String actual = i.lookup(s);

		assertEquals(expected, actual);

		verify(s, times(1)).label(isNull());
		verify(s, times(1)).label(anyString());
	}

	@Test
	public void save1() {
		Inventory i = new Inventory();
		Store s = mock(Store.class);
		doNothing().when(s).put(anyInt(), isNull());
		doNothing().when(s).put(anyInt(), anyString());
		String v = "v";
		i.save(s, v);

		verify(s, times(1)).put(anyInt(), isNull());
		verify(s, times(2)).put(anyInt(), anyString());
	}
}
